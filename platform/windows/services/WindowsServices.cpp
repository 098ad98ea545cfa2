/*
 * Puts the service control manager behind the Services interfaces: WindowsServices opens the
 * manager, the manager opens one service by name, and that service can report or change its state.
 * Each object owns its handle in a WindowsServiceHandle and hands the next object out through a
 * unique_ptr, which it resets first so that a failure leaves none. Failures report the thread's
 * last error.
 */
#include "platform/windows/services/WindowsServices.h"

#include <windows.h>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsHandle.h"
#include "platform/windows/WindowsResults.h"

// <windows.h> names the ANSI or wide function by our method's name; the method is ours here.
#undef OpenService

namespace {

using windows_results::LastError;

// The errors after which ControlService has still filled in the service's status.
bool StatusComesWith(win::ErrorCode error) {
    return error == ERROR_SUCCESS || error == ERROR_INVALID_SERVICE_CONTROL ||
           error == ERROR_SERVICE_CANNOT_ACCEPT_CTRL || error == ERROR_SERVICE_NOT_ACTIVE;
}

class WindowsService : public ServiceHandle {
public:
    explicit WindowsService(WindowsServiceHandle opened) : service(std::move(opened)) {}

    bool QueryStatus(ServiceStatus& status, win::ErrorCode& lastError) override {
        SERVICE_STATUS answer{};
        if (!QueryServiceStatus(service.Get(), &answer)) {
            lastError = LastError();
            return false;
        }
        status.currentState = answer.dwCurrentState;
        return true;
    }

    bool Control(std::uint32_t control, ServiceStatus& status, win::ErrorCode& lastError) override {
        SERVICE_STATUS answer{};
        // Cleared before the call so that lastError reads ERROR_SUCCESS after a success rather
        // than an older error.
        SetLastError(ERROR_SUCCESS);
        bool sent = ControlService(service.Get(), control, &answer) != 0;
        lastError = LastError();
        // The state is copied after a success or one of the listed errors, but the return value
        // still reports only whether the control was sent.
        if (sent || StatusComesWith(lastError)) {
            status.currentState = answer.dwCurrentState;
        }
        return sent;
    }

private:
    WindowsServiceHandle service;
};

class WindowsServiceManager : public ServiceManager {
public:
    explicit WindowsServiceManager(WindowsServiceHandle opened) : manager(std::move(opened)) {}

    win::ErrorCode OpenService(std::u16string_view name, std::uint32_t access,
                               std::unique_ptr<ServiceHandle>& service) override {
        service.reset();
        std::wstring wideName = windows_text::FromUtf16(name);
        // A null handle means failure, and the error is read before anything else can change it.
        WindowsServiceHandle opened(OpenServiceW(manager.Get(), wideName.c_str(), access));
        if (!opened) {
            return LastError();
        }
        service = std::make_unique<WindowsService>(std::move(opened));
        return ERROR_SUCCESS;
    }

private:
    WindowsServiceHandle manager;
};

class WindowsServices : public Services {
public:
    win::ErrorCode OpenManager(std::uint32_t access,
                               std::unique_ptr<ServiceManager>& manager) override {
        manager.reset();
        // Null machine and database names open the manager of the local machine's active database.
        WindowsServiceHandle opened(OpenSCManagerW(nullptr, nullptr, access));
        if (!opened) {
            return LastError();
        }
        manager = std::make_unique<WindowsServiceManager>(std::move(opened));
        return ERROR_SUCCESS;
    }
};

}  // namespace

std::unique_ptr<Services> MakeWindowsServices() {
    return std::make_unique<WindowsServices>();
}
