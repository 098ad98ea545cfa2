#pragma once

#include <optional>
#include <string>
#include <string_view>

// The escaping table shared by the report writer and parser: a code unit and the text written
// in its place. The table is constant data, so any thread may read it at any time.
struct EscapeEntry {
    char16_t codeUnit;
    std::u16string_view text;
};

// The code unit of a named reference such as "&amp;", or nothing when it is not in the table.
std::optional<char16_t> CodeUnitForEntity(std::u16string_view reference);

// An attribute value as written between double quotes in report text. A surrogate pair is
// written as one reference of its code point ("&#x1F600;"); a lone surrogate half, which is no
// character, as a space.
std::u16string EscapeAttributeValue(std::u16string_view text);
void AppendEscapedAttributeValue(std::u16string& out, std::u16string_view text);

// Resolves the table's named references and numeric references (one above U+FFFF as its
// surrogate pair); anything else stays as it is.
std::u16string UnescapeText(std::u16string_view text);
