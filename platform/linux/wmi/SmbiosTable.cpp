/*
 * Reads the kernel's raw DMI table and its entry point from sysfs and hands each to its parser. An
 * unreadable file gives no structures or no version, not an error.
 */
#include "platform/linux/wmi/SmbiosTable.h"

namespace linux_wmi {

std::vector<SmbiosStructure> ReadSmbiosStructures(const SystemFiles& files) {
    std::optional<std::string> table = files.ReadText("/sys/firmware/dmi/tables/DMI");
    return table ? ParseSmbiosTable(*table) : std::vector<SmbiosStructure>{};
}

std::optional<SmbiosVersion> ReadSmbiosVersion(const SystemFiles& files) {
    std::optional<std::string> entryPoint =
        files.ReadText("/sys/firmware/dmi/tables/smbios_entry_point");
    return entryPoint ? ParseSmbiosEntryPoint(*entryPoint) : std::nullopt;
}

}  // namespace linux_wmi
