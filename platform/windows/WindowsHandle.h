#pragma once

#include <windows.h>

#include <utility>

// An open kernel handle (a file), closed on every path exactly once; INVALID_HANDLE_VALUE holds
// none.
class WindowsHandle {
public:
    WindowsHandle() = default;
    explicit WindowsHandle(HANDLE owned) : handle(owned) {}
    ~WindowsHandle() { Close(); }
    WindowsHandle(WindowsHandle&& other) noexcept
        : handle(std::exchange(other.handle, INVALID_HANDLE_VALUE)) {}
    WindowsHandle& operator=(WindowsHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle = std::exchange(other.handle, INVALID_HANDLE_VALUE);
        }
        return *this;
    }
    WindowsHandle(const WindowsHandle&) = delete;
    WindowsHandle& operator=(const WindowsHandle&) = delete;

    HANDLE Get() const { return handle; }
    explicit operator bool() const { return handle != INVALID_HANDLE_VALUE && handle != nullptr; }

    // Closes the handle and reports whether that succeeded.
    bool Close() {
        HANDLE closing = std::exchange(handle, INVALID_HANDLE_VALUE);
        return closing == INVALID_HANDLE_VALUE || closing == nullptr || CloseHandle(closing) != 0;
    }

private:
    HANDLE handle = INVALID_HANDLE_VALUE;
};
