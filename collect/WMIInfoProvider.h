#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wmi/Wbem.h"

// A connection to one namespace of the management service, made on the scan's thread, and the
// blocking query for every instance of a class.
class WMIInfoProvider {
public:
    WMIInfoProvider(ComRuntime& com, const char16_t* namespacePath);
    virtual ~WMIInfoProvider();
    WMIInfoProvider(const WMIInfoProvider&) = delete;
    WMIInfoProvider& operator=(const WMIInfoProvider&) = delete;

    bool InitializeWMI();
    // Fills the empty `instances` with every instance of the class, in the enumerator's order;
    // instances fetched before a failure stay in it.
    bool GetWMIClassInstances_Blocking(std::u16string_view className,
                                       std::vector<std::unique_ptr<WbemClassObject>>& instances);
    void UninitializeWMI();
    bool IsInitialized() const { return initialized; }

protected:
    // Diagnostics; written as trace lines (see platform/trace).
    virtual void OnStatusMessage(const std::string& text);
    virtual void OnErrorMessage(const std::string& text, win::HRESULT result);

private:
    ComRuntime& com;
    const char16_t* namespacePath;
    bool initialized = false;
    std::unique_ptr<WbemServices> services;
};
