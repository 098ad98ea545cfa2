/*
 * Connects to one management namespace over COM and lists the instances of a class through that
 * connection. InitializeWMI must succeed first: it starts COM on the calling thread, sets security
 * only when this call started COM, creates a locator and keeps the connected services object that
 * GetWMIClassInstances_Blocking queries. UninitializeWMI, or the destructor while still
 * initialized, drops the services and ends COM. Progress and failures go to the two virtual
 * message hooks, which a subclass may override.
 */
#include "collect/WMIInfoProvider.h"

#include <cstdio>

#include "base/TextEncoding.h"
#include "platform/trace/Trace.h"

namespace {

// Longest wait, in milliseconds, for each single Next call; a class with many instances may take
// longer in total.
constexpr std::int32_t kNextTimeoutMilliseconds = 5000;

// Formats the result as eight upper-case hex digits after 0x, so 5 becomes "0x00000005"; those ten
// characters and the terminator fit the buffer.
std::string HresultText(win::HRESULT result) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(result));
    return text;
}

}  // namespace

WMIInfoProvider::WMIInfoProvider(ComRuntime& runtime, const char16_t* path)
    : com(runtime), namespacePath(path) {}

// Skipped when a subclass destructor has already called UninitializeWMI, because that clears the
// flag; COM is then not ended a second time.
WMIInfoProvider::~WMIInfoProvider() {
    if (initialized) {
        initialized = false;
        UninitializeWMI();
    }
}

void WMIInfoProvider::OnStatusMessage(const std::string& text) {
    TraceLine(text);
}

// Appends the result in parentheses, as in "text (0x00000005)".
void WMIInfoProvider::OnErrorMessage(const std::string& text, win::HRESULT result) {
    TraceLine(text + " (" + HresultText(result) + ")");
}

bool WMIInfoProvider::InitializeWMI() {
    // A call after a successful one returns true without touching COM again.
    if (initialized) {
        return true;
    }
    win::HRESULT comResult = com.InitializeMultithreaded();
    // A mode-change result means COM already runs on this thread in another mode; the connection
    // goes ahead on it, with no status line and no security call.
    if (comResult != win::RPC_E_CHANGED_MODE) {
        if (win::Failed(comResult)) {
            OnErrorMessage("InitializeWMI(): Failed to initialize COM library.", comResult);
            return false;
        }
        OnStatusMessage("InitializeWMI(): Initialized COM library");
    }
    // Only the thread's first initialisation may set the process-wide security.
    bool ownsApartment = comResult == win::S_OK;
    if (ownsApartment) {
        win::HRESULT security = com.InitializeSecurity();
        if (win::Failed(security)) {
            OnErrorMessage("InitializeWMI(): Failed to CoInitializeSecurity.", security);
            com.Uninitialize();
            return false;
        }
        OnStatusMessage("InitializeWMI(): Initialized Wbem security.");
    }
    std::unique_ptr<WbemLocator> locator;
    win::HRESULT locatorResult = com.CreateLocator(locator);
    // A success with no locator is logged as E_FAIL, so the logged code in this branch is a
    // failure code.
    if (win::Failed(locatorResult) || !locator) {
        OnErrorMessage("InitializeWMI(): Failed to create IWbemLocator object.",
                       win::Failed(locatorResult) ? locatorResult : win::E_FAIL);
        // Only a call that started COM here undoes it on failure.
        if (ownsApartment)
            com.Uninitialize();
        return false;
    }
    OnStatusMessage("InitializeWMI(): Created IWbemLocator object");
    std::string name = Utf16ToUtf8(namespacePath);
    win::HRESULT connect = locator->ConnectServer(namespacePath, services);
    if (win::Failed(connect) || !services) {
        services.reset();
        OnErrorMessage("InitializeWMI(): Could not connect to " + name + " namespace",
                       win::Failed(connect) ? connect : win::E_FAIL);
        if (ownsApartment)
            com.Uninitialize();
        return false;
    }
    OnStatusMessage("InitializeWMI(): Connected to " + name + " namespace");
    OnStatusMessage("InitializeWMI(): Now connected to WMI.");
    // Set only after every step succeeds, so a failed call leaves the provider uninitialized.
    initialized = true;
    return true;
}

bool WMIInfoProvider::GetWMIClassInstances_Blocking(
    std::u16string_view className, std::vector<std::unique_ptr<WbemClassObject>>& instances) {
    // Refuses to run before a connection exists or when the caller passes a non-empty vector, and
    // leaves the vector untouched in those cases.
    if (!initialized || !services || !instances.empty()) {
        return false;
    }
    std::unique_ptr<WbemEnumerator> enumerator;
    std::optional<std::u16string> description;
    win::HRESULT query = services->CreateInstanceEnum(className, win::WBEM_FLAG_FORWARD_ONLY,
                                                      enumerator, description);
    // The service's own error description, when it gave one, replaces the class name in the
    // message.
    if (win::Failed(query) || !enumerator) {
        win::HRESULT result = win::Failed(query) ? query : win::E_FAIL;
        if (description) {
            OnErrorMessage("Error trying to CreateInstanceEnum(): " + Utf16ToUtf8(*description),
                           result);
        } else {
            OnErrorMessage("Error trying to CreateInstanceEnum() for '" + Utf16ToUtf8(className) +
                               "' class name.",
                           result);
        }
        return false;
    }
    for (;;) {
        std::unique_ptr<WbemClassObject> instance;
        win::HRESULT next = enumerator->Next(kNextTimeoutMilliseconds, instance);
        if (next == win::S_OK && instance) {
            instances.push_back(std::move(instance));
            continue;
        }
        // The enumerator has no more instances, so the collected ones are complete.
        if (next == win::WBEM_S_FALSE) {
            return true;
        }
        // Timeouts get their own message; either way the call returns false.
        if (next == win::WBEM_S_TIMEDOUT) {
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

// The services object is released before COM is ended, and the flag is cleared so neither
// destructor repeats this.
void WMIInfoProvider::UninitializeWMI() {
    services.reset();
    com.Uninitialize();
    initialized = false;
}
