#pragma once

#include <optional>
#include <string>

#include "platform/linux/SystemFiles.h"

namespace linux_wmi {

// The kernel's name for the processor architecture ("x86_64", "aarch64"), read from
// /proc/sys/kernel/arch, else as the kernel answers when that file is missing.
std::optional<std::string> ReadMachineArchitecture(const SystemFiles& files);

}  // namespace linux_wmi
