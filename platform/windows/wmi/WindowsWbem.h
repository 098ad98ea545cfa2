#pragma once

#include <memory>

#include "platform/wmi/Wbem.h"

// The component runtime of the calling thread and the management service it reaches, on the
// system's own interfaces. Every object it gives holds its interfaces until it is destroyed,
// which must be before the thread leaves the apartment.
std::unique_ptr<ComRuntime> MakeWindowsComRuntime();
