#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What a monitor says about itself in the base block of its EDID (/sys/class/drm/*/edid).
struct EdidInfo {
    std::string manufacturerId;  // the three-letter PNP ID, "GSM"
    std::uint16_t productCode = 0;
    std::optional<std::string> monitorName;  // the monitor-name descriptor (tag 0xFC)
    // The active picture of the first detailed timing, the preferred mode; none when the
    // first descriptor is not a timing.
    std::optional<std::uint32_t> preferredWidth;
    std::optional<std::uint32_t> preferredHeight;
};

// None when the bytes are no EDID: shorter than the 128-byte base block, a wrong header, or a
// manufacturer code that is not three letters. The checksum is not required to match, as
// monitors with a wrong one still report their names correctly.
std::optional<EdidInfo> ParseEdid(std::string_view bytes);
