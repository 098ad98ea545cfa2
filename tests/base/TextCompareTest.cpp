/*
 * Checks the ASCII-only case helpers: equality, prefix tests, folding and upper-casing change only
 * the letters A to Z and a to z, in 8-bit and 16-bit text, and leave every other unit as it is.
 */
#include "base/TextCompare.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(AsciiCaseTest, OnlyAsciiLettersFoldInEightAndSixteenBitText) {
    const struct {
        std::string_view a;
        std::string_view b;
        bool equal;
    } cases[] = {
        {"", "", true},
        {"Content-Type", "content-TYPE", true},
        {"Expect", "Expec", false},
        // '@' and '`', '[' and '{' are 32 apart like the letters, but are not letters.
        {"@[", "`{", false},
        {"caf\xC3\x89", "CAF\xC3\xA9", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EqualsIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        // Each byte is widened to one 16-bit unit, so the same table runs through the
        // u16string_view overloads.
        std::u16string a(c.a.begin(), c.a.end());
        std::u16string b(c.b.begin(), c.b.end());
        EXPECT_EQ(EqualsIgnoringAsciiCase(std::u16string_view(a), std::u16string_view(b)), c.equal)
            << c.a << " / " << c.b;
    }
    // A letter beyond ASCII keeps its case.
    EXPECT_FALSE(EqualsIgnoringAsciiCase(std::u16string_view(u"\u00C9"), u"\u00E9"));
    EXPECT_EQ(FoldAsciiCase(u"Win32_Process\u00C9"), u"win32_process\u00C9");
}

TEST(AsciiCaseTest, StartsWithIgnoringCase) {
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("HTTP://host", "http://"));
    EXPECT_TRUE(StartsWithIgnoringAsciiCase("Profile work", "profile "));
    // A subject shorter than the prefix gives false.
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("http:/", "http://"));
    EXPECT_FALSE(StartsWithIgnoringAsciiCase("https://host", "http://"));
}

TEST(AsciiCaseTest, OnlyAsciiLettersTurnUpper) {
    // Digits, '-', '_', braces, backtick and the byte 0xE9 keep their values; only the ASCII
    // letters change.
    std::string name = "build-box_7{`z}\xE9";
    for (char& c : name) {
        c = UpperAsciiLetter(c);
    }
    EXPECT_EQ(name, "BUILD-BOX_7{`Z}\xE9");
    EXPECT_EQ(UpperAsciiLetter(u'\u00E9'), u'\u00E9');
    EXPECT_EQ(UpperAsciiLetter(u'q'), u'Q');
}

}  // namespace
