#pragma once

#include <windows.h>

#include "platform/system/LastError.h"

// Our layers answer with the system's own error codes (platform/system/LastError.h), so a
// Windows call's failure is handed on as it is; this is the one place that takes it.
namespace windows_results {

// The calling thread's last error, as GetLastError gives it.
inline win::ErrorCode LastError() {
    return static_cast<win::ErrorCode>(GetLastError());
}

// A registry function's result.
inline win::LSTATUS RegistryStatus(LSTATUS status) {
    return static_cast<win::LSTATUS>(status);
}

}  // namespace windows_results
