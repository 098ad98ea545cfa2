#include "platform/linux/wmi/MachineArchitecture.h"

#include <sys/utsname.h>

#include "platform/linux/wmi/SysfsValues.h"

namespace linux_wmi {

std::optional<std::string> ReadMachineArchitecture(const SystemFiles& files) {
    if (std::optional<std::string> arch = ReadTrimmed(files, "/proc/sys/kernel/arch")) {
        return arch;
    }
    // Older kernels lack the file; uname tells only of the system we run on.
    if (!IsRunningSystem(files)) {
        return std::nullopt;
    }
    utsname names{};
    if (uname(&names) != 0 || names.machine[0] == '\0') {
        return std::nullopt;
    }
    return std::string(names.machine);
}

}  // namespace linux_wmi
