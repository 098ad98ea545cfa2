#include "collect/WMIInfoProvider.h"

#include <cstdio>

#include "platform/trace/Trace.h"
#include "report/TextEncoding.h"

namespace {

constexpr std::int32_t kNextTimeoutMilliseconds = 5000;

std::string HresultText(HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

}  // namespace

WMIInfoProvider::WMIInfoProvider(ComRuntime& runtime, const char16_t* path)
    : com(runtime), namespacePath(path) {}

WMIInfoProvider::~WMIInfoProvider() {
    if (initialized) {
        initialized = false;
        UninitializeWMI();
    }
}

void WMIInfoProvider::OnStatusMessage(const std::string& text) { TraceLine(text); }

void WMIInfoProvider::OnErrorMessage(const std::string& text, HRESULT result) {
    TraceLine(text + " (" + HresultText(result) + ")");
}

bool WMIInfoProvider::InitializeWMI() {
    if (initialized) {
        return true;
    }
    HRESULT comResult = com.InitializeMultithreaded();
    if (comResult != RPC_E_CHANGED_MODE) {
        if (Failed(comResult)) {
            OnErrorMessage("InitializeWMI(): Failed to initialize COM library.", comResult);
            return false;
        }
        OnStatusMessage("InitializeWMI(): Initialized COM library");
    }
    // Only the thread's first initialisation may set the process-wide security.
    bool ownsApartment = comResult == S_OK;
    if (ownsApartment) {
        HRESULT security = com.InitializeSecurity();
        if (Failed(security)) {
            OnErrorMessage("InitializeWMI(): Failed to CoInitializeSecurity.", security);
            com.Uninitialize();
            return false;
        }
        OnStatusMessage("InitializeWMI(): Initialized Wbem security.");
    }
    std::unique_ptr<WbemLocator> locator;
    HRESULT locatorResult = com.CreateLocator(locator);
    if (Failed(locatorResult) || !locator) {
        OnErrorMessage("InitializeWMI(): Failed to create IWbemLocator object.",
                       Failed(locatorResult) ? locatorResult : E_FAIL);
        if (ownsApartment) com.Uninitialize();
        return false;
    }
    OnStatusMessage("InitializeWMI(): Created IWbemLocator object");
    std::string name = Utf16ToUtf8(namespacePath);
    HRESULT connect = locator->ConnectServer(namespacePath, services);
    if (Failed(connect) || !services) {
        services.reset();
        OnErrorMessage("InitializeWMI(): Could not connect to " + name + " namespace",
                       Failed(connect) ? connect : E_FAIL);
        if (ownsApartment) com.Uninitialize();
        return false;
    }
    OnStatusMessage("InitializeWMI(): Connected to " + name + " namespace");
    OnStatusMessage("InitializeWMI(): Now connected to WMI.");
    initialized = true;
    return true;
}

bool WMIInfoProvider::GetWMIClassInstances_Blocking(
    std::u16string_view className, std::vector<std::unique_ptr<WbemClassObject>>& instances) {
    if (!initialized || !services || !instances.empty()) {
        return false;
    }
    std::unique_ptr<WbemEnumerator> enumerator;
    std::optional<std::u16string> description;
    HRESULT query =
        services->CreateInstanceEnum(className, WBEM_FLAG_FORWARD_ONLY, enumerator, description);
    if (Failed(query) || !enumerator) {
        HRESULT result = Failed(query) ? query : E_FAIL;
        if (description) {
            OnErrorMessage("Error trying to CreateInstanceEnum(): " + Utf16ToUtf8(*description),
                           result);
        } else {
            OnErrorMessage(
                "Error trying to CreateInstanceEnum() for '" + Utf16ToUtf8(className) +
                    "' class name.",
                result);
        }
        return false;
    }
    for (;;) {
        std::unique_ptr<WbemClassObject> instance;
        HRESULT next = enumerator->Next(kNextTimeoutMilliseconds, instance);
        if (next == S_OK && instance) {
            instances.push_back(std::move(instance));
            continue;
        }
        if (next == WBEM_S_FALSE) {
            return true;
        }
        if (next == WBEM_S_TIMEDOUT) {
            OnErrorMessage(
                "WMIInfoProvider::GetWMIClassInstances_Blocking(): Error trying to get next class "
                "instance, timed out while waiting for next instance. ",
                next);
        } else {
            OnErrorMessage(
                "WMIInfoProvider::GetWMIClassInstances_Blocking(): Error trying to get next class "
                "instance using Wbem Enum->Next(). ",
                next);
        }
        return false;
    }
}

void WMIInfoProvider::UninitializeWMI() {
    services.reset();
    com.Uninitialize();
    initialized = false;
}
