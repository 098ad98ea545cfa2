/*
 * Tests the attribute-value escaper and the text unescaper with case tables, then round-trips
 * every 16-bit code unit and every supplementary code point through both. The escaper writes the
 * five named entities and turns code units below U+0021 into spaces. It gives U+007F and above an
 * upper-case hex reference, or a single reference for a valid surrogate pair, and turns lone
 * surrogates, U+FFFE and U+FFFF into spaces. Only a trailing backslash is referenced. The
 * unescaper resolves those names plus decimal and lower-case-x hex references, writes code points
 * above U+FFFF as pairs, and copies text unchanged where no ';' follows or a reference reaches 32
 * characters.
 */
#include "report/Escaping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Shared row shape for both tables: the input, the expected output, and a label for SCOPED_TRACE.
struct EscapeCase {
    const char* label;
    std::u16string text;
    std::u16string expected;
};

TEST(EscapeAttributeValueTest, Table) {
    const EscapeCase cases[] = {
        {"empty", u"", u""},
        {"printable ASCII unchanged", u"Az09 !#$%()*+,-./:;=?@[]^_`{|}~",
         u"Az09 !#$%()*+,-./:;=?@[]^_`{|}~"},
        {"table entities", u"a&b<c>\"'", u"a&amp;b&lt;c&gt;&quot;&apos;"},
        {"CR LF become two spaces", u"one\r\ntwo", u"one  two"},
        {"tab", u"a\tb", u"a b"},
        {"U+0000", std::u16string(u"a\0b", 3), u"a b"},
        {"U+001F",
         u"a\x1F"
         u"b",
         u"a b"},
        {"U+0001", u"\x01", u" "},
        {"U+007F is the first referenced code unit", u"\x7F", u"&#x7F;"},
        {"two digits at least, upper case", u"\u00E9", u"&#xE9;"},
        {"U+0080", u"\u0080", u"&#x80;"},
        {"four digits", u"\u4E2D", u"&#x4E2D;"},
        {"upper-case hex letters", u"\uABCD", u"&#xABCD;"},
        {"last below the surrogates", u"\uD7FF", u"&#xD7FF;"},
        {"first above the surrogates", u"\uE000", u"&#xE000;"},
        {"U+FFFD", u"\uFFFD", u"&#xFFFD;"},
        {"surrogate pair as one reference of its code point", u"a\U0001F600b", u"a&#x1F600;b"},
        {"first supplementary character", u"\U00010000", u"&#x10000;"},
        {"last code point", u"\U0010FFFF", u"&#x10FFFF;"},
        {"pairs in a row", u"\U0001F600\U0001F4A9", u"&#x1F600;&#x1F4A9;"},
        {"lone high surrogate", std::u16string(1, char16_t{0xD800}), u" "},
        {"lone low surrogate", std::u16string(1, char16_t{0xDFFF}), u" "},
        {"high surrogate at the end", u"a" + std::u16string(1, char16_t{0xD83D}), u"a "},
        {"high surrogate before a letter",
         u"\xD83D"
         u"b",
         u" b"},
        {"two high surrogates, then a low one", u"\xD83D\xD83D\xDE00", u" &#x1F600;"},
        {"low surrogate before a high one", u"\xDE00\xD83D", u"  "},
        {"U+FFFE", u"\uFFFE", u" "},
        {"U+FFFF", std::u16string(1, char16_t{0xFFFF}), u" "},
        // A backslash last in a value would keep the closing quote from ending it when read.
        {"trailing backslash", u"C:\\", u"C:&#x5C;"},
        {"only a backslash", u"\\", u"&#x5C;"},
        {"two trailing backslashes", u"a\\\\", u"a\\&#x5C;"},
        {"backslash elsewhere", u"C:\\dir\\file", u"C:\\dir\\file"},
        {"backslash before a quote", u"\\\"x", u"\\&quot;x"},
        {"backslash before a trailing quote", u"a\\\"", u"a\\&quot;"},
        {"backslash before trailing CR", u"a\\\r", u"a\\ "},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(EscapeAttributeValue(c.text), c.expected);
    }
}

// The escaped text is added after the existing prefix, which is left unchanged, and the backslash
// that ends the value is referenced.
TEST(EscapeAttributeValueTest, AppendAddsToExistingText) {
    std::u16string out = u"x=\"";
    AppendEscapedAttributeValue(out, u"a&b\\");
    EXPECT_EQ(out, u"x=\"a&amp;b&#x5C;");
}

// A reference of exactly `length` characters, from '&' to ';', for the code unit 65 ('A').
std::u16string DecimalReferenceOfLength(std::size_t length) {
    return u"&#" + std::u16string(length - 5, u'0') + u"65;";
}

TEST(UnescapeTextTest, Table) {
    // The numeric references are 31 and 32 characters long. longNamed is '&', 29 z's and ';', 31
    // characters in all, and the "longer" row adds one z to reach 32.
    const std::u16string longest = DecimalReferenceOfLength(31);
    const std::u16string tooLong = DecimalReferenceOfLength(32);
    const std::u16string longNamed = u"&" + std::u16string(29, u'z') + u";";
    // Digits end at the first non-digit, and no digits gives U+0000; an upper-case X is read as
    // decimal with no digits. Values past the last code point keep only their low 16 bits. For
    // example, 4295032897 is 2^32 + 0x10041 and gives 'A', and 0x10001F600 gives U+F600, not a
    // supplementary character.
    const EscapeCase cases[] = {
        {"empty", u"", u""},
        {"no ampersand", u"a;b<c>\"", u"a;b<c>\""},
        {"table entities", u"&amp;&lt;&gt;&quot;&apos;", u"&<>\"'"},
        {"entities among text", u"a&amp;b&lt;c", u"a&b<c"},
        {"names compare exactly", u"&AMP;", u"&AMP;"},
        {"unknown name unchanged", u"&nbsp;", u"&nbsp;"},
        {"copying continues after an unknown name", u"&nbsp;&amp;x", u"&nbsp;&x"},
        {"empty name", u"&;", u"&;"},
        {"hex reference", u"&#x41;", u"A"},
        {"decimal reference", u"&#65;", u"A"},
        {"lower-case hex digits", u"&#xe9;", u"\u00E9"},
        {"upper-case hex digits", u"&#x4E2D;", u"\u4E2D"},
        {"upper-case X reads as decimal", u"&#X41;", std::u16string(1, u'\0')},
        {"hex digits stop at a non-digit", u"&#x4g;", u"\x04"},
        {"decimal digits stop at a non-digit", u"&#6a5;", u"\x06"},
        {"no digits", u"&#;", std::u16string(1, u'\0')},
        {"no hex digits", u"&#x;", std::u16string(1, u'\0')},
        {"hex above U+FFFF is a character, not truncated", u"&#x10041;", u"\U00010041"},
        {"decimal above U+FFFF likewise", u"&#65601;", u"\U00010041"},
        {"decimal past 32 bits keeps the low 16", u"&#4295032897;", u"A"},
        {"surrogate pair from two references", u"&#xD83D;&#xDE00;", u"\U0001F600"},
        {"code point above U+FFFF as its pair", u"a&#x1F600;b", u"a\U0001F600b"},
        {"decimal code point above U+FFFF", u"&#128512;", u"\U0001F600"},
        {"first supplementary code point", u"&#x10000;", u"\U00010000"},
        {"last code point", u"&#x10FFFF;", u"\U0010FFFF"},
        {"past the last code point keeps the low 16 bits", u"&#x110041;", u"A"},
        {"past 32 bits, low bits in the supplementary range", u"&#x10001F600;", u"\xF600"},
        {"no semicolon", u"a & b", u"a & b"},
        {"no semicolon after a name", u"x &amp y", u"x &amp y"},
        {"ampersand without semicolon after a reference", u"&lt;x & y", u"<x & y"},
        // A reference runs to the next ';', whatever lies between.
        {"reference spanning another ampersand", u"a & b &lt; c", u"a & b &lt; c"},
        {"31 characters is still a reference", longest + u"&amp;", u"A&"},
        {"32 characters: the rest is copied unchanged", tooLong + u"&amp;", tooLong + u"&amp;"},
        {"text before a too-long reference is resolved", u"&lt;" + tooLong, u"<" + tooLong},
        {"long unknown name", longNamed + u"&amp;", longNamed + u"&"},
        {"longer unknown name", u"&z" + longNamed.substr(1) + u"&amp;",
         u"&z" + longNamed.substr(1) + u"&amp;"},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(UnescapeText(c.text), c.expected);
    }
}

// Every code unit, escaped and read back: kept when printable or referenced, a space otherwise.
TEST(EscapingRoundTripTest, EveryCodeUnit) {
    // kept covers U+0021 to U+D7FF and U+E000 to U+FFFD. Every other code unit must come back as
    // one space; U+0020 falls in that group and passes because its result equals itself. ASSERT
    // stops at the first failing unit rather than reporting thousands.
    for (unsigned value = 0; value <= 0xFFFF; ++value) {
        auto c = static_cast<char16_t>(value);
        bool kept = (value > 0x20 && value < 0xD800) || (value >= 0xE000 && value <= 0xFFFD);
        std::u16string text(1, c);
        std::u16string back = UnescapeText(EscapeAttributeValue(text));
        ASSERT_EQ(back, kept ? text : u" ") << "code unit " << value;
        // Followed by a letter, as in the middle of a value.
        ASSERT_EQ(UnescapeText(EscapeAttributeValue(text + u"a")), back + u"a")
            << "code unit " << value;
    }
}

// Every character beyond the 16-bit plane, escaped and read back, alone and among others.
TEST(EscapingRoundTripTest, EverySupplementaryCharacter) {
    // Encodes the code point as a surrogate pair: 0x1F600 − 0x10000 = 0xF600, whose top bits 0x3D
    // give D83D and whose low ten bits 0x200 give DE00.
    for (std::uint32_t value = 0x10000; value <= 0x10FFFF; ++value) {
        std::u16string text{static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)),
                            static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF))};
        std::u16string escaped = EscapeAttributeValue(text);
        // No space in the output shows the pair was never taken for lone surrogates and replaced.
        ASSERT_EQ(escaped.find(u' '), std::u16string::npos) << "code point " << value;
        ASSERT_EQ(UnescapeText(escaped), text) << "code point " << value;
        ASSERT_EQ(UnescapeText(EscapeAttributeValue(u"a" + text + u"b")), u"a" + text + u"b")
            << "code point " << value;
    }
}

}  // namespace
