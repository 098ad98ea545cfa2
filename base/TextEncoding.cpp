/*
 * Converts between UTF-16 code units and UTF-8 or UTF-16 bytes. Utf8ToUtf16 is strict and yields
 * nothing on any bad sequence, while Utf16ToUtf8 never fails; Utf8OrLatin1ToUtf16 falls back on
 * one unit per byte when the strict decoder refuses. DecodeText picks the encoding from a
 * byte-order mark or NUL bytes and passes UTF-16 to DecodeUtf16Text, which rejects an odd byte
 * count, U+0000 and unpaired surrogates.
 */
#include "base/TextEncoding.h"

#include <bit>
#include <cstdint>

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Picks one to four bytes by range; e.g. U+00E9 takes two, 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
// Callers here pass at most U+10FFFF, which fits the four-byte form's 21 bits.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Above U+FFFF the value less 0x10000 splits into ten bits per surrogate: U+1F600 gives 0xF600, so
// 0xD83D then 0xDE00.
void AppendUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out.push_back(static_cast<char16_t>(c));
    } else {
        c -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// Unsigned bytes, so the decoders' shifts and ORs see 0-255 and never a sign-extended char.
std::span<const std::uint8_t> AsBytes(std::string_view bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

std::u16string DecodeUtf16BE(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1]));
    }
    return text;
}

// Text, not binary data: no U+0000 and every surrogate in a pair.
bool IsWellFormedUtf16Text(std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        // A high surrogate takes its partner with the ++i below, so a low surrogate met here is
        // always unpaired.
        if (c == 0 || IsLowSurrogate(c)) {
            return false;
        }
        if (IsHighSurrogate(c)) {
            if (i + 1 >= text.size() || !IsLowSurrogate(text[i + 1])) {
                return false;
            }
            ++i;
        }
    }
    return true;
}

std::optional<DecodedText> DecodeUtf16Text(std::string_view bytes, bool bigEndian) {
    // An odd count cannot be whole units, so it is no text; the mark, if any, decodes as the first
    // unit.
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u16string text = bigEndian ? DecodeUtf16BE(AsBytes(bytes)) : DecodeUtf16LE(bytes);
    if (!IsWellFormedUtf16Text(text)) {
        return std::nullopt;
    }
    return DecodedText{bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE, std::move(text)};
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Combines the pair: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            c = kReplacementCharacter;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::optional<std::u16string> Utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length;
        char32_t c;
        char32_t minimum;
        // The lead's top bits set length, payload and the smallest value that length may hold; a
        // continuation byte (0x80-0xBF) or 0xF8 and above as lead reaches the else and fails.
        if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut short by the end fails before any continuation byte is read.
        if (i + length > bytes.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            auto continuation = static_cast<unsigned char>(bytes[i + k]);
            if ((continuation & 0xC0) != 0x80) {
                return std::nullopt;
            }
            c = (c << 6) | (continuation & 0x3F);
        }
        // Rejects overlong forms (C0 80 gives 0, below its minimum 0x80), values past U+10FFFF
        // such as any F5 lead, and encoded surrogates.
        if (c < minimum || c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) {
            return std::nullopt;
        }
        AppendUtf16(out, c);
        i += length;
    }
    return out;
}

std::u16string Utf8OrLatin1ToUtf16(std::string_view bytes) {
    // All or nothing: one bad sequence anywhere sends the whole text down the per-byte path, so
    // its valid UTF-8 parts are read as Latin-1 too.
    if (std::optional<std::u16string> text = Utf8ToUtf16(bytes)) {
        return std::move(*text);
    }
    std::u16string text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::u16string AsciiToUtf16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

std::string EncodeUtf16LE(std::u16string_view text) {
    // A report runs to megabytes: on a little-endian machine the units are already the bytes,
    // copied in one pass into room that is written once.
    if constexpr (std::endian::native == std::endian::little) {
        std::string bytes;
        bytes.reserve(text.size() * 2);
        bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
        return bytes;
    }
    std::string bytes(text.size() * 2, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = static_cast<char>(text[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return bytes;
}

char16_t Utf16LEUnitAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<char16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::u16string DecodeUtf16LE(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // i + 1 < size stops before an odd last byte, and for an empty span reads nothing.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text.push_back(Utf16LEUnitAt(bytes, i));
    }
    return text;
}

std::u16string DecodeUtf16LE(std::string_view bytes) {
    return DecodeUtf16LE(AsBytes(bytes));
}

std::u16string DecodeUtf16LEToNul(std::span<const std::uint8_t> bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char16_t unit = Utf16LEUnitAt(bytes, i);
        // The zero unit ends the text and is not kept; without one the whole even part is read.
        if (unit == 0) {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

std::u16string DecodeUtf16LEToNul(std::string_view bytes) {
    return DecodeUtf16LEToNul(AsBytes(bytes));
}

std::optional<DecodedText> DecodeText(std::string_view bytes) {
    // Compares only the mark's length, so text shorter than the mark simply fails the compare.
    auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (startsWith("\xFE\xFF")) {
        return DecodeUtf16Text(bytes, true);
    }
    if (startsWith("\xFF\xFE")) {
        return DecodeUtf16Text(bytes, false);
    }
    if (bytes.find('\0') != std::string_view::npos) {
        // Without a mark, UTF-16LE shows in its first character: the texts read here begin
        // with markup or a blank, an ASCII character whose high byte is NUL. UTF-16BE without
        // a mark, and UTF-8 holding a NUL, begin otherwise and are not taken for it.
        bool beginsWithAscii = bytes.size() >= 2 && bytes[0] != '\0' &&
                               static_cast<unsigned char>(bytes[0]) < 0x80 && bytes[1] == '\0';
        // E.g. '<' 00 '?' 00 passes, while 00 '<' of unmarked UTF-16BE fails on its first byte and
        // gives nothing.
        return beginsWithAscii ? DecodeUtf16Text(bytes, false) : std::nullopt;
    }
    // EF BB BF needs no test of its own: it is valid UTF-8 and decodes to U+FEFF.
    if (std::optional<std::u16string> text = Utf8ToUtf16(bytes)) {
        return DecodedText{TextEncoding::Utf8, std::move(*text)};
    }
    return std::nullopt;
}

void DropByteOrderMark(std::u16string& text) {
    if (!text.empty() && text.front() == kByteOrderMark) {
        text.erase(0, 1);
    }
}
