#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The address of a SCSI device as sysfs names its folder, "host:channel:target:lun" ("0:0:1:0").
struct ScsiAddress {
    std::uint32_t host = 0;
    std::uint32_t channel = 0;
    std::uint32_t target = 0;
    std::uint32_t lun = 0;
};

// None when the name is not four numbers separated by colons.
std::optional<ScsiAddress> ParseScsiAddress(std::string_view name);

// The serial number in a Unit Serial Number page (VPD page 0x80, sysfs `vpd_pg80`), blanks
// trimmed; none when the bytes are not that page, are cut off, or the serial is blank.
std::optional<std::string> ParseUnitSerialNumberPage(std::string_view page);
