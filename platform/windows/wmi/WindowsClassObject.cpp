/*
 * Wraps one IWbemClassObject, forwarding each call and handing its result back unchanged through
 * com_result::FromSystem; values are converted with FromSystemVariant only when the call succeeds.
 * Enumeration runs BeginEnumeration, then Next until it stops giving S_OK, then EndEnumeration.
 */
#include "platform/windows/wmi/WindowsClassObject.h"

#include <string>
#include <utility>

#include "platform/windows/wmi/ComResult.h"
#include "platform/windows/wmi/SystemValues.h"
#include "platform/windows/wmi/VariantConversion.h"

WindowsClassObject::WindowsClassObject(Microsoft::WRL::ComPtr<IWbemClassObject> instance)
    : object(std::move(instance)) {}

win::HRESULT WindowsClassObject::Get(std::u16string_view name, Variant& value, win::CIMTYPE* type) {
    // Each UTF-16 unit becomes one 16-bit wide character.
    std::wstring wideName(name.begin(), name.end());
    OwnedVariant received;
    CIMTYPE cimType = 0;
    HRESULT result = object->Get(wideName.c_str(), 0, received.Receive(), &cimType, nullptr);
    if (SUCCEEDED(result)) {
        value = FromSystemVariant(received.Get(), cimType);
        // The CIM type is optional, and a null pointer skips it.
        if (type) {
            *type = cimType;
        }
    }
    return com_result::FromSystem(result);
}

win::HRESULT WindowsClassObject::BeginEnumeration(std::int32_t flags) {
    return com_result::FromSystem(object->BeginEnumeration(flags));
}

win::HRESULT WindowsClassObject::Next(std::u16string& name, Variant& value, win::CIMTYPE& type) {
    OwnedBstr receivedName;
    OwnedVariant received;
    CIMTYPE cimType = 0;
    HRESULT result = object->Next(0, receivedName.Receive(), received.Receive(), &cimType, nullptr);
    // Only S_OK fills the outputs; the end of the enumeration or a failure leaves them as they
    // were.
    if (result == S_OK) {
        name = receivedName.ToUtf16();
        value = FromSystemVariant(received.Get(), cimType);
        type = cimType;
    }
    return com_result::FromSystem(result);
}

win::HRESULT WindowsClassObject::EndEnumeration() {
    return com_result::FromSystem(object->EndEnumeration());
}
