#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The firmware's release date as the kernel shows it ("MM/DD/YYYY", bios_date) as a CIM
// datetime of that day, "YYYYMMDD000000.000000+000"; none for another form or an impossible
// day. Two-digit years, which old firmware writes, are taken as 19YY.
std::optional<std::string> ParseBiosDate(std::string_view text);

struct BiosRelease {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
};

// The firmware's release ("2.7", bios_release); none for anything else.
std::optional<BiosRelease> ParseBiosRelease(std::string_view text);
