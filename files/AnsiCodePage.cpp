/*
 * Converts each byte to one UTF-16 unit: bytes 0x80 to 0x9F are looked up in the table, and every
 * other byte keeps its own value, so 0x41 gives U+0041 and 0xE9 gives U+00E9.
 */
#include "files/AnsiCodePage.h"

#include <array>

namespace {

// Bytes 0x80 to 0x9F; the others are the Unicode characters of the same number.
constexpr std::array<char16_t, 32> kHighControlRange = {
    u'\x20AC', u'\x0081', u'\x201A', u'\x0192', u'\x201E', u'\x2026', u'\x2020', u'\x2021',
    u'\x02C6', u'\x2030', u'\x0160', u'\x2039', u'\x0152', u'\x008D', u'\x017D', u'\x008F',
    u'\x0090', u'\x2018', u'\x2019', u'\x201C', u'\x201D', u'\x2022', u'\x2013', u'\x2014',
    u'\x02DC', u'\x2122', u'\x0161', u'\x203A', u'\x0153', u'\x009D', u'\x017E', u'\x0178',
};

}  // namespace

std::u16string AnsiCodePageToUtf16(std::string_view bytes) {
    std::u16string text;
    // One unit per byte, so the output length equals the input length.
    text.reserve(bytes.size());
    for (char byte : bytes) {
        auto value = static_cast<unsigned char>(byte);
        text += value >= 0x80 && value <= 0x9F ? kHighControlRange[value - 0x80]
                                               : static_cast<char16_t>(value);
    }
    return text;
}
