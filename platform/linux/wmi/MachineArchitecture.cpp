/*
 * Reads the architecture from /proc/sys/kernel/arch. When that file is missing, unreadable or
 * blank, it asks files.Calls() instead.
 */
#include "platform/linux/wmi/MachineArchitecture.h"

#include "platform/linux/wmi/SysfsValues.h"

namespace linux_wmi {

std::optional<std::string> ReadMachineArchitecture(const SystemFiles& files) {
    if (std::optional<std::string> arch = ReadTrimmed(files, "/proc/sys/kernel/arch")) {
        return arch;
    }
    // Older kernels lack the file.
    return files.Calls().MachineArchitecture();
}

}  // namespace linux_wmi
