#pragma once

#include <memory>

#include "platform/system/OperatingSystem.h"

// The running system's version, system folder and environment, as the system itself tells them.
std::unique_ptr<OperatingSystem> MakeWindowsOperatingSystem();
