/*
 * Checks FindOsReleaseValue against one os-release text that mixes double, single and no quoting,
 * escapes, a comment, padding, a repeated key and an empty value. Each case gives a key and its
 * expected value, or nullopt when the key is absent, commented out or only the prefix of another
 * key.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/parsers/OsReleaseParser.h"

namespace {

// The text has no final newline, so the last line must parse without one.
constexpr std::string_view kOsRelease =
    "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
    "NAME='Debian GNU/Linux'\n"
    "VERSION_ID=12\n"
    "# VARIANT=\"commented out\"\n"
    "  ID=debian  \n"
    "VERSION=\"12 \\\"bookworm\\\" \\\\ edition\"\n"
    "BUILD_ID=old\n"
    "BUILD_ID=new\n"
    "EMPTY=\n"
    "HOME_URL=\"https://www.debian.org/\"";

TEST(OsReleaseParserTest, ReadsValuesAsAShellWould) {
    struct Case {
        std::string_view key;
        std::optional<std::string> value;
    };
    // BUILD_ID appears twice and the later value wins. EMPTY exists with an empty value, which
    // differs from an absent key.
    const Case cases[] = {
        {"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
        {"NAME", "Debian GNU/Linux"},
        {"VERSION_ID", "12"},
        {"ID", "debian"},
        {"VERSION", "12 \"bookworm\" \\ edition"},
        {"BUILD_ID", "new"},
        {"EMPTY", ""},
        {"HOME_URL", "https://www.debian.org/"},
        {"VARIANT", std::nullopt},
        {"VERSION_CODENAME", std::nullopt},
        {"NAM", std::nullopt},  // a prefix of a key is not the key
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindOsReleaseValue(kOsRelease, c.key), c.value) << c.key;
    }
}

}  // namespace
