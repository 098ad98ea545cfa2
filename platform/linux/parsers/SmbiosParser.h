#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One structure of the firmware's system management table: its formatted area (header
// included, so offsets are those of the published layouts) and its strings.
struct SmbiosStructure {
    std::uint8_t type = 0;
    std::uint16_t handle = 0;
    std::string formatted;
    std::vector<std::string> strings;  // string number 1 is strings[0]

    // Little-endian fields of the formatted area; none past its end, as older tables are shorter.
    std::optional<std::uint8_t> Byte(std::size_t offset) const;
    std::optional<std::uint16_t> Word(std::size_t offset) const;
    std::optional<std::uint32_t> Dword(std::size_t offset) const;
    std::optional<std::uint64_t> Qword(std::size_t offset) const;
    // The string whose number is the byte at `offset`, blanks trimmed; none for number 0, a
    // number past the strings, or a blank string.
    std::optional<std::string> String(std::size_t offset) const;
};

// The structures of the table (/sys/firmware/dmi/tables/DMI) up to the end-of-table structure;
// a structure cut off by the end of the bytes is left out.
std::vector<SmbiosStructure> ParseSmbiosTable(std::string_view table);

struct SmbiosVersion {
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
};

// The version in the entry point (/sys/firmware/dmi/tables/smbios_entry_point), 32-bit ("_SM_")
// or 64-bit ("_SM3_"); none for anything else.
std::optional<SmbiosVersion> ParseSmbiosEntryPoint(std::string_view entryPoint);
