#pragma once

#include <windows.h>

#include <setupapi.h>

#include <utility>

// One owner for each kind of Windows handle: the handle is released on every path exactly once,
// by the call its kind is released with. A kind names its handle type, the value that holds
// none, the values that are no handle, and how one is released.
template <typename Kind>
class WindowsOwner {
public:
    using Handle = typename Kind::Handle;

    WindowsOwner() = default;
    explicit WindowsOwner(Handle owned) : handle(owned) {}
    ~WindowsOwner() { Close(); }
    WindowsOwner(WindowsOwner&& other) noexcept
        : handle(std::exchange(other.handle, Kind::None())) {}
    WindowsOwner& operator=(WindowsOwner&& other) noexcept {
        if (this != &other) {
            Close();
            handle = std::exchange(other.handle, Kind::None());
        }
        return *this;
    }
    WindowsOwner(const WindowsOwner&) = delete;
    WindowsOwner& operator=(const WindowsOwner&) = delete;

    Handle Get() const { return handle; }
    explicit operator bool() const { return Kind::Valid(handle); }

    // Releases the handle and reports whether that succeeded.
    bool Close() {
        Handle closing = std::exchange(handle, Kind::None());
        return !Kind::Valid(closing) || Kind::Release(closing);
    }

private:
    Handle handle = Kind::None();
};

// A kernel object (a file, a device); functions fail with INVALID_HANDLE_VALUE or null.
struct KernelHandleKind {
    using Handle = HANDLE;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    static bool Release(Handle handle) { return CloseHandle(handle) != 0; }
};

// An opened registry key. The predefined roots (HKEY_LOCAL_MACHINE ...) are never owned.
struct RegistryKeyKind {
    using Handle = HKEY;
    static Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Release(Handle handle) { return RegCloseKey(handle) == ERROR_SUCCESS; }
};

// The service manager or one of its services.
struct ServiceHandleKind {
    using Handle = SC_HANDLE;
    static Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Release(Handle handle) { return CloseServiceHandle(handle) != 0; }
};

// A device information set of the device-setup service.
struct DeviceInfoSetKind {
    using Handle = HDEVINFO;
    static Handle None() { return INVALID_HANDLE_VALUE; }
    static bool Valid(Handle handle) { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }
    static bool Release(Handle handle) { return SetupDiDestroyDeviceInfoList(handle) != 0; }
};

using WindowsHandle = WindowsOwner<KernelHandleKind>;
using WindowsKeyHandle = WindowsOwner<RegistryKeyKind>;
using WindowsServiceHandle = WindowsOwner<ServiceHandleKind>;
using WindowsDeviceInfoSet = WindowsOwner<DeviceInfoSetKind>;
