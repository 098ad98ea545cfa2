/*
 * Walks the raw SMBIOS table one structure at a time. Each structure has a 4-byte header whose
 * second byte is the formatted length, followed by a set of NUL-terminated strings. Each structure
 * is copied out whole, so its accessors read little-endian fields and string numbers without the
 * table. The entry point parser reads only the version bytes of either entry-point form.
 */
#include "platform/linux/parsers/SmbiosParser.h"

#include "base/TextTrim.h"

namespace {

constexpr std::uint8_t kEndOfTable = 127;
constexpr std::size_t kHeaderSize = 4;

// Builds the value from the highest byte down: bytes 34 12 at `offset` give 0x1234. Callers must
// check that offset + size is within `bytes`.
std::uint64_t LittleEndian(std::string_view bytes, std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;) {
        value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

}  // namespace

std::optional<std::uint8_t> SmbiosStructure::Byte(std::size_t offset) const {
    if (offset + 1 > formatted.size())
        return std::nullopt;
    return static_cast<std::uint8_t>(LittleEndian(formatted, offset, 1));
}

std::optional<std::uint16_t> SmbiosStructure::Word(std::size_t offset) const {
    if (offset + 2 > formatted.size())
        return std::nullopt;
    return static_cast<std::uint16_t>(LittleEndian(formatted, offset, 2));
}

std::optional<std::uint32_t> SmbiosStructure::Dword(std::size_t offset) const {
    if (offset + 4 > formatted.size())
        return std::nullopt;
    return static_cast<std::uint32_t>(LittleEndian(formatted, offset, 4));
}

std::optional<std::uint64_t> SmbiosStructure::Qword(std::size_t offset) const {
    if (offset + 8 > formatted.size())
        return std::nullopt;
    return LittleEndian(formatted, offset, 8);
}

std::optional<std::string> SmbiosStructure::String(std::size_t offset) const {
    std::optional<std::uint8_t> number = Byte(offset);
    // String number 0 means "no string", and number n is strings[n - 1]. A number past the end
    // gives none.
    if (!number || *number == 0 || *number > strings.size()) {
        return std::nullopt;
    }
    std::string text(TrimBlanks(strings[*number - 1]));
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

std::vector<SmbiosStructure> ParseSmbiosTable(std::string_view table) {
    std::vector<SmbiosStructure> structures;
    std::size_t at = 0;
    // There must be at least a header left. A length below 4, or one that runs past the table,
    // ends the walk and drops everything after it.
    while (at + kHeaderSize <= table.size()) {
        auto length = static_cast<unsigned char>(table[at + 1]);
        if (length < kHeaderSize || at + length > table.size()) {
            break;
        }
        SmbiosStructure structure;
        structure.type = static_cast<unsigned char>(table[at]);
        structure.formatted = std::string(table.substr(at, length));
        // The handle is header bytes 2 and 3.
        structure.handle = static_cast<std::uint16_t>(LittleEndian(table, at + 2, 2));

        // The string set follows: NUL-terminated strings, ended by one more NUL (two NULs when
        // there are no strings).
        std::size_t cursor = at + length;
        bool ended = false;
        // Each NUL ends one string. A NUL right at the cursor is the terminator of the whole set.
        // For example, "ab\0\0" gives ["ab"].
        while (cursor < table.size()) {
            std::size_t end = table.find('\0', cursor);
            if (end == std::string_view::npos) {
                break;
            }
            if (end == cursor) {
                ended = true;
                cursor = end + 1;
                break;
            }
            structure.strings.emplace_back(table.substr(cursor, end - cursor));
            cursor = end + 1;
        }
        // No terminator before the table's end means the structure is cut off. It is dropped along
        // with everything that follows.
        if (!ended) {
            break;
        }
        if (structure.strings.empty()) {
            // The second NUL of an empty string set.
            if (cursor < table.size() && table[cursor] == '\0') {
                ++cursor;
            }
        }
        at = cursor;
        // Type 127 ends the table. That structure is kept, and any bytes after it are ignored.
        bool last = structure.type == kEndOfTable;
        structures.push_back(std::move(structure));
        if (last) {
            break;
        }
    }
    return structures;
}

std::optional<SmbiosVersion> ParseSmbiosEntryPoint(std::string_view entryPoint) {
    // In the 64-bit form the major and minor versions are bytes 7 and 8. In the 32-bit form they
    // are bytes 6 and 7. The size checks make sure those bytes exist.
    if (entryPoint.starts_with("_SM3_") && entryPoint.size() >= 9) {
        return SmbiosVersion{static_cast<std::uint8_t>(entryPoint[7]),
                             static_cast<std::uint8_t>(entryPoint[8])};
    }
    if (entryPoint.starts_with("_SM_") && entryPoint.size() >= 8) {
        return SmbiosVersion{static_cast<std::uint8_t>(entryPoint[6]),
                             static_cast<std::uint8_t>(entryPoint[7])};
    }
    return std::nullopt;
}
