#pragma once

#include <cstdint>

namespace win {

// The thread's last error after a call, as GetLastError gives it. ERROR_SUCCESS,
// ERROR_ACCESS_DENIED and the other codes the registry shares are declared with it
// (platform/registry/Registry.h), with the same values.
using ErrorCode = std::uint32_t;

}  // namespace win
