#pragma once

#include <memory>

#include "platform/drivers/Drivers.h"

// The loaded kernel drivers, through the process-status functions.
std::unique_ptr<Drivers> MakeWindowsDrivers();
