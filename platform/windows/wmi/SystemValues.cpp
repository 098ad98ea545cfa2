/*
 * Receive clears the held variant before a call fills it afresh.
 */
#include "platform/windows/wmi/SystemValues.h"

VARIANT* OwnedVariant::Receive() {
    VariantClear(&value);
    VariantInit(&value);
    return &value;
}
