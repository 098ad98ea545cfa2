/*
 * Checks the text conversions between UTF-8, UTF-16 and little-endian UTF-16 bytes. The strict
 * conversions give no value for malformed input, while Utf16ToUtf8 always gives a string and
 * replaces unpaired surrogates; DecodeText picks an encoding from a byte-order mark or the byte
 * pattern and refuses text holding U+0000. Round-trip cases tie encoder and decoder together, so a
 * change to either shows up in both tables.
 */
#include "base/TextEncoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace std::string_literals;

TEST(Utf8ToUtf16Test, ValidText) {
    struct Case {
        const char* label;
        std::string bytes;
        std::u16string expected;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "<a x=\"1\"/>", u"<a x=\"1\"/>"},
        {"NUL is a character", "a\0b"s, u"a\0b"s},
        {"last one-byte", "\x7F", u"\x7F"},
        {"first two-byte", "\xC2\x80", u"\u0080"},
        {"two-byte", "caf\xC3\xA9", u"caf\u00E9"},
        {"last two-byte", "\xDF\xBF", u"\u07FF"},
        {"first three-byte", "\xE0\xA0\x80", u"\u0800"},
        {"three-byte", "\xE4\xB8\xAD", u"\u4E2D"},
        {"last before the surrogates", "\xED\x9F\xBF", u"\uD7FF"},
        {"first after the surrogates", "\xEE\x80\x80", u"\uE000"},
        {"byte-order mark", "\xEF\xBB\xBF", u"\uFEFF"},
        {"last three-byte", "\xEF\xBF\xBF", std::u16string(1, char16_t{0xFFFF})},
        {"first four-byte", "\xF0\x90\x80\x80", u"\U00010000"},
        {"four-byte", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"last code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each valid input converts fully; the NUL case shows a zero byte is an ordinary character
        // that does not end the text.
        std::optional<std::u16string> text = Utf8ToUtf16(c.bytes);
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(*text, c.expected);
    }
}

TEST(Utf8ToUtf16Test, RejectsMalformedBytes) {
    struct Case {
        const char* label;
        std::string bytes;
    };
    const Case cases[] = {
        {"overlong NUL", "\xC0\x80"},
        {"overlong two-byte", "\xC1\xBF"},
        {"overlong three-byte", "\xE0\x9F\xBF"},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF"},
        {"high surrogate", "\xED\xA0\x80"},
        {"low surrogate", "\xED\xBF\xBF"},
        {"encoded surrogate pair", "\xED\xA0\xBD\xED\xB8\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"},
        {"lead byte F5", "\xF5\x80\x80\x80"},
        {"five-byte form", "\xF8\x88\x80\x80\x80"},
        {"byte FF", "a\xFF"},
        {"lone continuation byte",
         "a\x80"
         "b"},
        {"truncated two-byte at the end", "a\xC3"},
        {"truncated three-byte at the end", "\xE4\xB8"},
        {"truncated four-byte at the end", "\xF0\x9F\x98"},
        {"truncated sequence before ASCII",
         "\xE4\xB8"
         "a"},
        {"Latin-1 text", "caf\xE9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // One bad sequence anywhere makes the whole result nullopt; nothing is skipped or
        // replaced.
        EXPECT_EQ(Utf8ToUtf16(c.bytes), std::nullopt);
    }
}

TEST(Utf16ToUtf8Test, Table) {
    struct Case {
        const char* label;
        std::u16string text;
        std::string expected;
    };
    const std::u16string high(1, char16_t{0xD83D});
    const std::u16string low(1, char16_t{0xDE00});
    const Case cases[] = {
        {"empty", u"", ""},
        {"ASCII with NUL", u"a\0b"s, "a\0b"s},
        {"two-byte", u"caf\u00E9", "caf\xC3\xA9"},
        {"three-byte", u"\u4E2D", "\xE4\xB8\xAD"},
        {"U+FFFF", std::u16string(1, char16_t{0xFFFF}), "\xEF\xBF\xBF"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"lone high surrogate at the end", u"a" + high, "a\xEF\xBF\xBD"},
        {"high surrogate before a letter", high + u"a",
         "\xEF\xBF\xBD"
         "a"},
        {"lone low surrogate", low, "\xEF\xBF\xBD"},
        {"pair in the wrong order", low + high, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"two high surrogates then a low one", high + high + low, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each unit that is not part of a high-then-low pair becomes U+FFFD, bytes EF BF BD; for
        // high, high, low the first high has no low after it and is replaced, then the second
        // pairs with the low into one four-byte sequence.
        EXPECT_EQ(Utf16ToUtf8(c.text), c.expected);
    }
}

TEST(Utf16ToUtf8Test, WellFormedTextRoundTrips) {
    const std::u16string text = u"<_ v=\"caf\u00E9 \u4E2D \U0001F600 \U0010FFFF \uFEFF\"/>";
    // Well-formed text, including U+10FFFF and a U+FEFF inside the text, survives UTF-16 to UTF-8
    // and back unchanged.
    std::optional<std::u16string> back = Utf8ToUtf16(Utf16ToUtf8(text));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text);
}

TEST(EncodeUtf16LETest, Table) {
    struct Case {
        const char* label;
        std::u16string text;
        std::string expected;
    };
    const Case cases[] = {
        {"empty", u"", ""},
        {"no mark is added", u"<a", "<\0a\0"s},
        {"mark kept as given", u"\uFEFF<", "\xFF\xFE<\0"s},
        {"low byte first", u"\u4E2D", "\x2D\x4E"},
        {"surrogates unchanged", u"\U0001F600", "\x3D\xD8\x00\xDE"s},
        {"lone surrogate unchanged", std::u16string(1, char16_t{0xDC00}), "\x00\xDC"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each unit is written as two bytes, low byte first, with no mark added and no checks:
        // surrogates, even lone ones, pass through as they are.
        EXPECT_EQ(EncodeUtf16LE(c.text), c.expected);
    }
}

TEST(DecodeTextTest, DetectionTable) {
    struct Case {
        const char* label;
        std::string bytes;
        std::optional<TextEncoding> encoding;  // nothing: the bytes are refused
        std::u16string text;
    };
    const Case cases[] = {
        {"UTF-16LE with mark", "\xFF\xFE<\0a\0"s, TextEncoding::Utf16LE, u"\uFEFF<a"},
        {"UTF-16LE without mark", "<\0a\0"s, TextEncoding::Utf16LE, u"<a"},
        {"UTF-16LE surrogate pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, TextEncoding::Utf16LE,
         u"\uFEFF\U0001F600"},
        {"UTF-16BE with mark", "\xFE\xFF\0<\0a"s, TextEncoding::Utf16BE, u"\uFEFF<a"},
        {"UTF-16BE with mark, non-ASCII", "\xFE\xFF\x4E\x2D"s, TextEncoding::Utf16BE,
         u"\uFEFF\u4E2D"},
        {"UTF-8 without mark", "<a x=\"caf\xC3\xA9\"/>", TextEncoding::Utf8,
         u"<a x=\"caf\u00E9\"/>"},
        {"UTF-8 with mark", "\xEF\xBB\xBF<a/>", TextEncoding::Utf8, u"\uFEFF<a/>"},
        {"empty", "", TextEncoding::Utf8, u""},
        {"UTF-16LE with mark, odd length", "\xFF\xFE<\0a"s, std::nullopt, u""},
        {"UTF-16LE without mark, odd length", "<\0a"s, std::nullopt, u""},
        {"UTF-16BE odd length", "\xFE\xFF\0<\0"s, std::nullopt, u""},
        {"UTF-16LE with mark holding U+0000", "\xFF\xFE<\0\0\0a\0"s, std::nullopt, u""},
        {"binary without mark holding U+0000", "\x01\x02\0\0\x03\x04"s, std::nullopt, u""},
        {"UTF-16LE without mark, non-ASCII after markup", "<\0\x2D\x4E\x00\x4E"s,
         TextEncoding::Utf16LE, u"<\u4E2D\u4E00"},
        {"UTF-16BE without mark", "\0<\0a\0/\0>"s, std::nullopt, u""},
        {"UTF-8 holding a NUL", "<a/>\0b"s, std::nullopt, u""},
        {"UTF-8 with mark holding a NUL", "\xEF\xBB\xBF<a/>\0b\0"s, std::nullopt, u""},
        {"a lone NUL", "\0\0"s, std::nullopt, u""},
        {"invalid UTF-8", "<a x=\"\xC3\x28\"/>", std::nullopt, u""},
        {"Latin-1 text", "caf\xE9", std::nullopt, u""},
        {"overlong UTF-8",
         "\xC0\xBC"
         "a/>",
         std::nullopt, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A leading FF FE means UTF-16LE and FE FF means UTF-16BE, the mark kept in the text as
        // U+FEFF; the unmarked cases starting "<\0" read as UTF-16LE, other unmarked input as
        // UTF-8, and unmarked big-endian text is refused. Any U+0000, an odd length or invalid
        // UTF-8 refuses the whole input.
        std::optional<DecodedText> decoded = DecodeText(c.bytes);
        if (!c.encoding) {
            EXPECT_FALSE(decoded.has_value());
            // Refused input has no encoding or text, so the expected text is not compared.
            continue;
        }
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->encoding, *c.encoding);
        EXPECT_EQ(decoded->text, c.text);
    }
}

TEST(DecodeTextTest, ReadsBackEncodedReportText) {
    const std::u16string text = u"\uFEFF<?xml version=\"1.0\"?>\r\n<_ v=\"\u4E2D\"/>\r\n";
    // The writer's form, with its mark, XML declaration and CR LF line ends, must read back
    // unchanged, mark included.
    std::optional<DecodedText> decoded = DecodeText(EncodeUtf16LE(text));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(decoded->text, text);
}

TEST(DropByteOrderMark, DropsTheWritersMarkOnly) {
    struct Case {
        std::u16string text;
        std::u16string held;
    } cases[] = {
        {u"\xFEFF<Report/>", u"<Report/>"},
        {u"<Report/>", u"<Report/>"},
        {u"", u""},
        {u"\xFEFF", u""},
        // Only the writer's one mark; a second is text.
        {u"\xFEFF\xFEFF<a/>", u"\xFEFF<a/>"},
        {u"<a>\xFEFF</a>", u"<a>\xFEFF</a>"},
    };
    for (Case& c : cases) {
        std::u16string text = c.text;
        // Works in place; text that is only the mark becomes empty, and empty text stays empty.
        DropByteOrderMark(text);
        EXPECT_EQ(text, c.held);
    }
}

TEST(Utf8OrLatin1ToUtf16Test, TakesUtf8AndElseEachByteAsItsLatin1Character) {
    const struct {
        const char* label;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"empty", "", u""},
        {"ASCII", "bash", u"bash"},
        {"UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
        // Bytes from 0x80 are U+0080-U+00FF, never U+FF80-U+FFFF as a signed char would give:
        // U+FFFE is not text in a report.
        {"Latin-1 name", "caf\xE9", u"caf\u00E9"},
        {"byte 0xFE",
         "a\xFE"
         "b",
         u"a\u00FEb"},
        {"bytes 0x80 and 0xFF", "\x80\xFF", u"\u0080\u00FF"},
        {"UTF-8 cut short is bytes", "x\xC3", u"x\u00C3"},
        {"NUL stays", "a\0\xE9"s, u"a\0\u00E9"s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The choice is made for the whole input: when any part is not valid UTF-8, every byte
        // maps to the code point of the same value, so "x\xC3" gives 'x' and U+00C3.
        EXPECT_EQ(Utf8OrLatin1ToUtf16(c.bytes), c.text);
    }
}

TEST(DecodeUtf16LETest, ReadsLittleEndianPairsWholeOrToTheFirstNul) {
    const struct {
        const char* label;
        std::string bytes;
        std::u16string whole;
        std::u16string toNul;
    } cases[] = {
        {"empty", "", u"", u""},
        {"ASCII", "A\0b\0"s, u"Ab", u"Ab"},
        {"high byte second", "\xE9\0\x2D\x4E\x3D\xD8\x00\xDE"s, u"\u00E9\u4E2D\U0001F600",
         u"\u00E9\u4E2D\U0001F600"},
        {"unit 0xFFFE", "\xFE\xFF"s, std::u16string(1, char16_t{0xFFFE}),
         std::u16string(1, char16_t{0xFFFE})},
        {"odd last byte is no unit", "A\0B"s, u"A", u"A"},
        {"a NUL unit ends a stored string", "A\0\0\0B\0"s, u"A\0B"s, u"A"},
        // A NUL byte alone is not a NUL unit.
        {"low byte NUL", "\0\x01"s, u"\u0100", u"\u0100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // DecodeUtf16LE reads byte pairs low byte first and drops an odd last byte; the ToNul form
        // stops before the first zero unit, so "A\0\0\0B\0" gives "A\0B" whole but "A" up to the
        // NUL.
        EXPECT_EQ(DecodeUtf16LE(c.bytes), c.whole);
        EXPECT_EQ(DecodeUtf16LEToNul(c.bytes), c.toNul);
        // The span overloads take the same bytes as unsigned values and must agree with the string
        // forms.
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                            c.bytes.size());
        EXPECT_EQ(DecodeUtf16LE(bytes), c.whole);
        EXPECT_EQ(DecodeUtf16LEToNul(bytes), c.toNul);
        // What the encoder writes comes back.
        EXPECT_EQ(DecodeUtf16LE(EncodeUtf16LE(c.whole)), c.whole);
    }
}

}  // namespace
