#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/SystemFiles.h"
#include "platform/linux/wmi/PciFunctions.h"

// The disk controllers on the PCI bus, which the IDE and SCSI controller classes divide between
// them by PCI class.
namespace linux_wmi {

struct StorageControllerFacts {
    PciFunction function;
    std::optional<std::string> name;  // the model's name, else the kind of controller
    std::string manufacturer;         // the vendor's name, else its number ("0x1AF4")
};

// The functions whose class and subclass (0x0106) is one of `classes`, by address.
std::vector<StorageControllerFacts> ReadStorageControllers(const SystemFiles& files,
                                                           std::span<const std::uint16_t> classes);

}  // namespace linux_wmi
