#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/SystemFiles.h"

namespace linux_wmi {

// One PCI function as sysfs shows it (/sys/bus/pci/devices/<address>).
struct PciFunction {
    std::string address;  // "0000:00:02.0"
    std::uint16_t vendor = 0;
    std::uint16_t device = 0;
    std::uint16_t subsystemVendor = 0;
    std::uint16_t subsystemDevice = 0;
    std::uint8_t revision = 0;
    std::uint32_t classCode = 0;        // class, subclass and programming interface: 0x010601
    std::optional<std::string> driver;  // the bound driver's name; none when no driver is bound

    std::uint16_t ClassAndSubclass() const { return static_cast<std::uint16_t>(classCode >> 8); }
};

// The function in `folder` (a device folder, or a link to one); none when its identity cannot
// be read, as for a folder that is not a PCI function.
std::optional<PciFunction> ReadPciFunction(const SystemFiles& files, std::string_view folder,
                                           std::string address);
// Every function on the PCI bus, by address.
std::vector<PciFunction> ReadPciFunctions(const SystemFiles& files);

// The device instance path Windows gives a PCI function:
// PCI\VEN_1AF4&DEV_1042&SUBSYS_10421AF4&REV_01\0000:00:02.0 (the last part is ours: the address).
std::string PciInstanceId(const PciFunction& function);

// A copy of the PCI ID database's lines this machine needs (PciIdsDatabase); empty when the
// machine has no database.
std::string ReadPciIdsDatabase(const SystemFiles& files);

}  // namespace linux_wmi
