#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

// One structure of a firmware system management table, as bytes: the 4-byte header, the rest
// of the formatted area as given, then the strings (or the two NULs of an empty string set).
inline std::string SmbiosStructureBytes(std::uint8_t type, std::uint16_t handle,
                                        std::initializer_list<std::uint8_t> formatted,
                                        std::initializer_list<const char*> strings) {
    std::string bytes;
    bytes += static_cast<char>(type);
    bytes += static_cast<char>(4 + formatted.size());
    bytes += static_cast<char>(handle & 0xFF);
    bytes += static_cast<char>(handle >> 8);
    for (std::uint8_t byte : formatted)
        bytes += static_cast<char>(byte);
    for (const char* text : strings) {
        bytes += text;
        bytes += '\0';
    }
    if (strings.size() == 0)
        bytes += '\0';
    bytes += '\0';
    return bytes;
}

inline std::string SmbiosEndOfTable() {
    return SmbiosStructureBytes(127, 0xFEFF, {}, {});
}
