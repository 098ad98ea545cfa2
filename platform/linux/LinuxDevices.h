#pragma once

#include <memory>

#include "platform/devices/Devices.h"
#include "platform/linux/SystemFiles.h"

// This machine's devices: the monitors on its display connectors.
std::unique_ptr<Devices> MakeLinuxDevices(SystemFiles files);
