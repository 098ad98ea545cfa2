#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Writing and reading the compiled forms of templates (dialogs, menus): little-endian numbers,
// and texts as a u16 count followed by that many UTF-16 code units.
namespace compiled_form {

inline void PutU16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

inline void PutU32(std::string& out, std::uint32_t value) {
    PutU16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(out, static_cast<std::uint16_t>(value >> 16));
}

inline void PutCoordinate(std::string& out, int value) {
    PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
}

inline void PutText(std::string& out, const std::u16string& text) {
    PutU16(out, static_cast<std::uint16_t>(text.size()));
    for (char16_t c : text) {
        PutU16(out, static_cast<std::uint16_t>(c));
    }
}

// Reads a compiled form front to back; once a read runs past the end every later one fails.
class Reader {
public:
    explicit Reader(std::span<const unsigned char> readBytes) : bytes(readBytes) {}

    bool U16(std::uint16_t& value) {
        if (bytes.size() - position < 2) {
            return false;
        }
        value = static_cast<std::uint16_t>(bytes[position] | (bytes[position + 1] << 8));
        position += 2;
        return true;
    }
    bool U32(std::uint32_t& value) {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        if (!U16(low) || !U16(high)) {
            return false;
        }
        value = low | (static_cast<std::uint32_t>(high) << 16);
        return true;
    }
    bool Coordinate(int& value) {
        std::uint16_t raw = 0;
        if (!U16(raw)) {
            return false;
        }
        value = static_cast<std::int16_t>(raw);
        return true;
    }
    bool Text(std::u16string& text) {
        std::uint16_t count = 0;
        if (!U16(count) || (bytes.size() - position) / 2 < count) {
            return false;
        }
        text.clear();
        text.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i) {
            std::uint16_t c = 0;
            U16(c);
            text.push_back(static_cast<char16_t>(c));
        }
        return true;
    }
    bool AtEnd() const { return position == bytes.size(); }

private:
    std::span<const unsigned char> bytes;
    std::size_t position = 0;
};

}  // namespace compiled_form
