#pragma once

#include <cstdint>

// The codes the registry shares with every other call come with it.
#include "platform/registry/Registry.h"

namespace win {

// The thread's last error after a call, as GetLastError gives it. ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED and the other codes the registry shares are the
// registry's own (platform/registry/Registry.h), with the same values.
using ErrorCode = std::uint32_t;

}  // namespace win
