#pragma once

#include <memory>

#include "platform/registry/Registry.h"

// The system registry through the registry functions, read-only. KEY_WOW64_32KEY and
// KEY_WOW64_64KEY in an access choose the view as the system does, and every result is the
// system's own code.
std::unique_ptr<Registry> MakeWindowsRegistry();
