#pragma once

#include <windows.h>
#include <wininet.h>

#include <memory>

#include "platform/windows/WindowsHandle.h"

// An internet session, a connection or a request. Beside the other kinds, so that only the HTTP
// files include the internet functions' header.
struct InternetHandleKind {
    using Handle = HINTERNET;
    static Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Release(Handle handle) { return InternetCloseHandle(handle) != FALSE; }
};
using InternetHandle = WindowsOwner<InternetHandleKind>;

// A session or connection kept open for as long as any connection or request opened on it is,
// so that the system never closes a handle under one still in use.
using SharedInternetHandle = std::shared_ptr<InternetHandle>;
