#pragma once

#include <memory>

#include "platform/devices/Devices.h"

// The present monitors and device-interface sets, through the device-setup functions.
std::unique_ptr<Devices> MakeWindowsDevices();
