#pragma once

#include <windows.h>

#include <wbemcli.h>
#include <wrl/client.h>

#include "platform/wmi/Wbem.h"

// One instance as the service gives it; its values leave converted to the layer's Variant.
class WindowsClassObject : public WbemClassObject {
public:
    explicit WindowsClassObject(Microsoft::WRL::ComPtr<IWbemClassObject> instance);

    win::HRESULT Get(std::u16string_view name, Variant& value, win::CIMTYPE* type) override;
    win::HRESULT BeginEnumeration(std::int32_t flags) override;
    win::HRESULT Next(std::u16string& name, Variant& value, win::CIMTYPE& type) override;
    win::HRESULT EndEnumeration() override;

private:
    Microsoft::WRL::ComPtr<IWbemClassObject> object;
};
