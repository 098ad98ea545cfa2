/*
 * Puts the system's management service behind the WbemLocator, WbemServices and WbemEnumerator
 * interfaces, with WindowsComRuntime as the entry point. The runtime joins the apartment, sets
 * process security and creates the locator. The locator connects to a namespace and gives
 * services, whose instance enumeration hands out one class object per call. Each wrapper owns the
 * COM interface it was made with and turns every system result into a win::HRESULT through
 * com_result::FromSystem. The calls come in that order on one thread, and every wrapper must be
 * destroyed before Uninitialize undoes the apartment join.
 */
#include "platform/windows/wmi/WindowsWbem.h"

#include <windows.h>

#include <objbase.h>
#include <wbemcli.h>
#include <wrl/client.h>

#include <utility>

#include "platform/windows/wmi/ComResult.h"
#include "platform/windows/wmi/SystemValues.h"
#include "platform/windows/wmi/WindowsClassObject.h"

namespace {

using Microsoft::WRL::ComPtr;

class WindowsEnumerator : public WbemEnumerator {
public:
    explicit WindowsEnumerator(ComPtr<IEnumWbemClassObject> instances)
        : enumerator(std::move(instances)) {}

    // Asks for one object at a time, waiting at most the given milliseconds. `instance` is set
    // only when exactly one object came back with S_OK and is otherwise left as it was, so a
    // caller tells the end of the list or a timeout by the returned code alone.
    win::HRESULT Next(std::int32_t timeoutMilliseconds,
                      std::unique_ptr<WbemClassObject>& instance) override {
        ComPtr<IWbemClassObject> object;
        ULONG returned = 0;
        HRESULT result = enumerator->Next(timeoutMilliseconds, 1, object.GetAddressOf(), &returned);
        if (result == S_OK && returned == 1 && object) {
            instance = std::make_unique<WindowsClassObject>(std::move(object));
        }
        return com_result::FromSystem(result);
    }

private:
    ComPtr<IEnumWbemClassObject> enumerator;
};

class WindowsServices : public WbemServices {
public:
    explicit WindowsServices(ComPtr<IWbemServices> namespaceServices)
        : services(std::move(namespaceServices)) {}

    win::HRESULT CreateInstanceEnum(std::u16string_view className, std::int32_t flags,
                                    std::unique_ptr<WbemEnumerator>& enumerator,
                                    std::optional<std::u16string>& errorDescription) override {
        // Cleared first so that a description left by an earlier call is not read as this call's.
        errorDescription.reset();
        std::optional<OwnedBstr> name = OwnedBstr::FromUtf16(className);
        if (!name) {
            // A class name that cannot become a BSTR is reported with the service's own
            // out-of-memory code, and the service is never called.
            return win::WBEM_E_OUT_OF_MEMORY;
        }
        ComPtr<IEnumWbemClassObject> instances;
        HRESULT result =
            services->CreateInstanceEnum(name->Get(), flags, nullptr, instances.GetAddressOf());
        if (FAILED(result)) {
            // The service's error description is taken only on failure, straight after the failed
            // call.
            errorDescription = com_result::TakeErrorDescription();
        } else if (instances) {
            enumerator = std::make_unique<WindowsEnumerator>(std::move(instances));
        }
        return com_result::FromSystem(result);
    }

private:
    ComPtr<IWbemServices> services;
};

class WindowsLocator : public WbemLocator {
public:
    explicit WindowsLocator(ComPtr<IWbemLocator> wbemLocator) : locator(std::move(wbemLocator)) {}

    win::HRESULT ConnectServer(std::u16string_view namespacePath,
                               std::unique_ptr<WbemServices>& services) override {
        std::optional<OwnedBstr> path = OwnedBstr::FromUtf16(namespacePath);
        if (!path) {
            return win::WBEM_E_OUT_OF_MEMORY;
        }
        ComPtr<IWbemServices> connected;
        // The null arguments connect as the current user with the default locale and authority,
        // and the zero passes no security flags.
        HRESULT result = locator->ConnectServer(path->Get(), nullptr, nullptr, nullptr, 0, nullptr,
                                                nullptr, connected.GetAddressOf());
        if (FAILED(result)) {
            return com_result::FromSystem(result);
        }
        // The calls then impersonate the user whatever security the process set up: when COM
        // was already initialised on this thread, the scan has not set it. An object in this
        // process has no proxy to set it on and needs none.
        HRESULT blanket = CoSetProxyBlanket(connected.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE,
                                            nullptr, RPC_C_AUTHN_LEVEL_CALL,
                                            RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
        if (FAILED(blanket) && blanket != E_NOINTERFACE) {
            return com_result::FromSystem(blanket);
        }
        services = std::make_unique<WindowsServices>(std::move(connected));
        // The connection's own success code is returned, not the blanket's, so a tolerated
        // E_NOINTERFACE never reaches the caller.
        return com_result::FromSystem(result);
    }

private:
    ComPtr<IWbemLocator> locator;
};

class WindowsComRuntime : public ComRuntime {
public:
    win::HRESULT InitializeMultithreaded() override {
        // CoInitializeEx gives S_FALSE when this thread is already in the multithreaded apartment.
        // That is still a success that needs its own CoUninitialize, so it is counted too;
        // RPC_E_CHANGED_MODE, from a thread in another apartment, is not counted.
        HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(result)) {
            ++joined;
        }
        return com_result::FromSystem(result);
    }

    win::HRESULT InitializeSecurity() override {
        // Applies to the whole process: packet privacy on every call and impersonation of the
        // caller, with the -1 letting COM choose the authentication services.
        HRESULT result =
            CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY,
                                 RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr);
        // Security is set once a process: a second scan in the same process finds it set by the
        // first, which is what it asks for, and must not be told the service is unreachable.
        if (result == RPC_E_TOO_LATE) {
            result = S_OK;
        }
        return com_result::FromSystem(result);
    }

    win::HRESULT CreateLocator(std::unique_ptr<WbemLocator>& locator) override {
        ComPtr<IWbemLocator> created;
        // Only an in-process locator is asked for. `locator` is left untouched unless creation
        // succeeded and gave an interface.
        HRESULT result =
            CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                             reinterpret_cast<void**>(created.GetAddressOf()));
        if (SUCCEEDED(result) && created) {
            locator = std::make_unique<WindowsLocator>(std::move(created));
        }
        return com_result::FromSystem(result);
    }

    // Leaves the apartment only as often as this runtime joined it: a thread that was in
    // another apartment already keeps it.
    void Uninitialize() override {
        if (joined > 0) {
            --joined;
            CoUninitialize();
        }
    }

private:
    // The number of successful joins not yet left. Uninitialize never takes it below zero.
    int joined = 0;
};

}  // namespace

// Each runtime counts only its own joins, so it balances only what it joined itself.
std::unique_ptr<ComRuntime> MakeWindowsComRuntime() {
    return std::make_unique<WindowsComRuntime>();
}
