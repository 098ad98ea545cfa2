#pragma once

#include <optional>
#include <vector>

#include "platform/linux/SystemFiles.h"
#include "platform/linux/parsers/SmbiosParser.h"

// This machine's system management table. The kernel lets only root read it, so without root
// (or without firmware tables, as in many virtual machines) there are no structures.
namespace linux_wmi {

std::vector<SmbiosStructure> ReadSmbiosStructures(const SystemFiles& files);
std::optional<SmbiosVersion> ReadSmbiosVersion(const SystemFiles& files);

}  // namespace linux_wmi
