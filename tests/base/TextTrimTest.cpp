#include "base/TextTrim.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(TextTrimTest, BlanksGoFromBothEndsOrTheEndOnly) {
    const struct {
        std::string_view text;
        std::string_view trimmed;
        std::string_view endTrimmed;
    } cases[] = {
        {"", "", ""},
        {" \t\r\n\v\f", "", ""},
        {"value", "value", "value"},
        {" \tvalue\r\n", "value", " \tvalue"},
        // The vertical tab and the form feed are blanks at either edge.
        {"\vvalue\f", "value", "\vvalue"},
        {"\fa b\v", "a b", "\fa b"},
        // Blanks inside stay, and so does every other control character.
        {"a \t\v b", "a \t\v b", "a \t\v b"},
        {"\x1f"
         "value\x01",
         "\x1f"
         "value\x01",
         "\x1f"
         "value\x01"},
        {std::string_view("\0value\0", 7), std::string_view("\0value\0", 7),
         std::string_view("\0value\0", 7)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(TrimBlanksEnd(c.text), c.endTrimmed) << '"' << c.text << '"';
    }
}

TEST(TextTrimTest, SixteenBitTextTrimsTheSameBlanks) {
    EXPECT_EQ(TrimBlanks(std::u16string_view(u"\v\t K\u00fcche \r\n\f")), u"K\u00fcche");
    // A character whose low byte is a blank's is no blank.
    EXPECT_EQ(TrimBlanks(std::u16string_view(u"\u0120x\u010a")), u"\u0120x\u010a");
    // Nor is a non-breaking space.
    EXPECT_EQ(TrimBlanks(std::u16string_view(u"\u00a0x\u00a0")), u"\u00a0x\u00a0");
}

// A format that names its own blanks keeps the others: a form feed is text in a line of a
// settings file, a tab is text in a kernel list ended by a line end.
TEST(TextTrimTest, NamedBlankSetsTrimOnlyTheirOwn) {
    const struct {
        std::string_view text;
        std::string_view blanks;
        std::string_view start;
        std::string_view end;
    } cases[] = {
        {"", kLineBlanks, "", ""},
        {" \t\r", kLineBlanks, "", ""},
        {"\t value \r", kLineBlanks, "value \r", "\t value"},
        {"\fvalue\f", kLineBlanks, "\fvalue\f", "\fvalue\f"},
        {" \tKEY=x\t", kSpaceAndTab, "KEY=x\t", " \tKEY=x"},
        {"\r\nKEY\r\n", kSpaceAndTab, "\r\nKEY\r\n", "\r\nKEY\r\n"},
        {"0-3\t\n", " \n", "0-3\t\n", "0-3\t"},
        {"\v a \v", kAllBlanks, "a \v", "\v a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrimStart(c.text, c.blanks), c.start) << '"' << c.text << '"';
        EXPECT_EQ(TrimEnd(c.text, c.blanks), c.end) << '"' << c.text << '"';
    }
    // The one trim's set as a named set trims exactly as the one trim does.
    for (std::string_view text : {" \t\r\n\v\fx y\f\v\n\r\t ", "\x1fx\x01"}) {
        EXPECT_EQ(TrimEnd(TrimStart(text, kAllBlanks), kAllBlanks), TrimBlanks(text));
    }
}

}  // namespace
