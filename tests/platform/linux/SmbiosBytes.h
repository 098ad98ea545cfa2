#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Bytes of firmware table structures, built field by field in tests.

inline std::string Le(std::uint64_t value, std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
    return bytes;
}
inline std::string U8(std::uint8_t value) {
    return Le(value, 1);
}
inline std::string U16(std::uint16_t value) {
    return Le(value, 2);
}
inline std::string U32(std::uint32_t value) {
    return Le(value, 4);
}
inline std::string U64(std::uint64_t value) {
    return Le(value, 8);
}

// One structure: the header (type, length, handle), `body` (the formatted area after the
// header, so that its first byte is at offset 4) and the string set.
inline std::string SmbiosRecord(std::uint8_t type, std::uint16_t handle, std::string_view body,
                                std::initializer_list<std::string_view> strings = {}) {
    std::string bytes = U8(type) + U8(static_cast<std::uint8_t>(4 + body.size())) + U16(handle);
    bytes += body;
    for (std::string_view text : strings) {
        bytes += text;
        bytes.push_back('\0');
    }
    if (strings.size() == 0) {
        bytes.push_back('\0');
    }
    bytes.push_back('\0');
    return bytes;
}

inline std::string SmbiosEndRecord(std::uint16_t handle) {
    return SmbiosRecord(127, handle, "");
}
