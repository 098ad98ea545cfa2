#include "report/Escaping.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::array<EscapeEntry, 6> kEscapeTable{{
    {u'&', u"&amp;"},
    {u'<', u"&lt;"},
    {u'>', u"&gt;"},
    {u'"', u"&quot;"},
    {u'\'', u"&apos;"},
    {u'\x1F', u" "},
}};

// The table as a direct lookup for the code units below 128, which every entry is.
constexpr std::array<std::u16string_view, 128> BuildAsciiEntities() {
    std::array<std::u16string_view, 128> entities{};
    for (const EscapeEntry& entry : kEscapeTable) {
        entities[entry.codeUnit] = entry.text;
    }
    return entities;
}

constexpr std::array<std::u16string_view, 128> kAsciiEntities = BuildAsciiEntities();

// A reference longer than this (from '&' to ';' inclusive) is not one.
constexpr std::size_t kMaxReferenceLength = 31;

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

void AppendHexReference(std::u16string& out, char32_t value) {
    char16_t digits[8];
    int count = 0;
    do {
        digits[count++] = kHexDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    if (count < 2) {
        digits[count++] = u'0';
    }
    out.append(u"&#x");
    while (count > 0) {
        out.push_back(digits[--count]);
    }
    out.push_back(u';');
}

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

constexpr std::uint32_t kFirstSupplementary = 0x10000;
constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

// Appends what a numeric reference "&#x...;" or "&#...;" stands for; digits stop at the first
// character that is not one. A code point above U+FFFF is its surrogate pair; any other value
// keeps its low 16 bits, as one code unit.
void AppendNumericReference(std::u16string& out, std::u16string_view reference) {
    std::uint32_t value = 0;
    // Past the last code point the value is no character, whatever its low bits.
    bool beyondCodePoints = false;
    auto add = [&](std::uint32_t base, std::uint32_t digit) {
        value = value * base + digit;
        beyondCodePoints = beyondCodePoints || value > kLastCodePoint;
    };
    if (reference.size() > 2 && reference[2] == u'x') {
        for (std::size_t i = 3; i < reference.size(); ++i) {
            int digit = HexDigitValue(reference[i]);
            if (digit < 0)
                break;
            add(16, static_cast<std::uint32_t>(digit));
        }
    } else {
        for (std::size_t i = 2; i < reference.size(); ++i) {
            char16_t c = reference[i];
            if (c < u'0' || c > u'9')
                break;
            add(10, static_cast<std::uint32_t>(c - u'0'));
        }
    }
    if (!beyondCodePoints && value >= kFirstSupplementary) {
        std::uint32_t offset = value - kFirstSupplementary;
        out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        return;
    }
    out.push_back(static_cast<char16_t>(value & 0xFFFF));
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::optional<char16_t> CodeUnitForEntity(std::u16string_view reference) {
    for (const EscapeEntry& entry : kEscapeTable) {
        if (entry.text == reference)
            return entry.codeUnit;
    }
    return std::nullopt;
}

static bool IsWrittenAsIs(char16_t c) {
    return c >= 0x20 && c < 0x7F && kAsciiEntities[c].empty();
}

void AppendEscapedAttributeValue(std::u16string& out, std::u16string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // Copy the run of code units written as they are in one go.
        std::size_t run = i;
        while (run < text.size() && IsWrittenAsIs(text[run])) {
            ++run;
        }
        if (run == text.size() && run > i && text[run - 1] == u'\\') {
            --run;
        }
        out.append(text.substr(i, run - i));
        if (run == text.size()) {
            return;
        }
        char16_t c = text[run];
        i = run + 1;
        if (c < kAsciiEntities.size() && !kAsciiEntities[c].empty()) {
            out.append(kAsciiEntities[c]);
        } else if (c <= 0x20) {
            out.push_back(u' ');
        } else if (c >= 0x7F) {
            if (c <= 0xD7FF || (c >= 0xE000 && c <= 0xFFFD)) {
                AppendHexReference(out, c);
            } else if (IsHighSurrogate(c) && i < text.size() && IsLowSurrogate(text[i])) {
                // A character beyond the 16-bit plane: one reference of its code point, which
                // every XML reader takes as that character.
                AppendHexReference(out, kFirstSupplementary + ((char32_t{c} - 0xD800) << 10) +
                                            (char32_t{text[i]} - 0xDC00));
                ++i;
            } else {
                out.push_back(u' ');
            }
        } else {
            // Only a final backslash stops a run: as a reference it cannot escape the quote.
            AppendHexReference(out, c);
        }
    }
}

std::u16string EscapeAttributeValue(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    AppendEscapedAttributeValue(out, text);
    return out;
}

std::u16string UnescapeText(std::u16string_view text) {
    std::size_t ampersand = text.find(u'&');
    if (ampersand == std::u16string_view::npos) {
        return std::u16string(text);
    }
    std::u16string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    while (ampersand != std::u16string_view::npos) {
        out.append(text.substr(copied, ampersand - copied));
        std::size_t semicolon = text.find(u';', ampersand);
        if (semicolon == std::u16string_view::npos ||
            semicolon - ampersand + 1 > kMaxReferenceLength) {
            copied = ampersand;
            break;
        }
        std::u16string_view reference = text.substr(ampersand, semicolon - ampersand + 1);
        if (reference.size() > 1 && reference[1] == u'#') {
            AppendNumericReference(out, reference);
        } else if (std::optional<char16_t> named = CodeUnitForEntity(reference)) {
            out.push_back(*named);
        } else {
            out.append(reference);
        }
        copied = semicolon + 1;
        ampersand = text.find(u'&', copied);
    }
    out.append(text.substr(copied));
    return out;
}
