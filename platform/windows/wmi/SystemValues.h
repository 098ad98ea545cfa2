#pragma once

#include <windows.h>

#include <oleauto.h>

#include "platform/windows/BstrText.h"

#include <string>
#include <string_view>
#include <utility>

// An owner of the system's variants, freed on every path exactly once (its strings' owner is
// platform/windows/BstrText.h).
class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&value); }
    ~OwnedVariant() { VariantClear(&value); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;

    const VARIANT& Get() const { return value; }
    // For a call that fills the variant; clears the value held first.
    VARIANT* Receive();

private:
    VARIANT value;
};
