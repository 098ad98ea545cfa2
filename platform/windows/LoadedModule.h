#pragma once

#include <windows.h>

#include "platform/windows/WindowsHandle.h"

// A library loaded with LoadLibrary; null when none could be.
struct LoadedModuleKind {
    using Handle = HMODULE;
    static Handle None() { return nullptr; }
    static bool Valid(Handle handle) { return handle != nullptr; }
    static bool Release(Handle handle) { return FreeLibrary(handle) != 0; }
};
using LoadedModule = WindowsOwner<LoadedModuleKind>;

// The entry point `name` (or a number made with MAKEINTRESOURCEA) of a loaded library as the
// function type it has; null when the library has none. The system hands every entry point out
// as one type of function.
template <typename Entry>
Entry FindModuleEntry(HMODULE module, const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
