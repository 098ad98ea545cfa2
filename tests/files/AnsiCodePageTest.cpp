/*
 * Checks AnsiCodePageToUtf16 against a table of byte strings and their expected UTF-16 text, one
 * row per behaviour. Every input byte must come out as exactly one code unit, and multibyte
 * sequences are not decoded.
 */
#include "files/AnsiCodePage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AnsiCodePageTest, EachByteIsOneCharacter) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ASCII", "<RESULT>Update</RESULT>", u"<RESULT>Update</RESULT>"},
        {"NUL stays a character", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"Latin-1 letters", "caf\xE9 \xFC\xFF", u"caf\u00E9 \u00FC\u00FF"},
        {"the code page's own characters", "\x80\x85\x8A\x99\x9F",
         u"\u20AC\u2026\u0160\u2122\u0178"},
        {"unassigned bytes are the control characters", "\x81\x8D\x8F\x90\x9D",
         u"\u0081\u008D\u008F\u0090\u009D"},
        {"UTF-8 is not decoded", "\xC3\xA9", u"\u00C3\u00A9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiCodePageToUtf16(c.bytes), c.text) << c.name;
    }
}

}  // namespace
