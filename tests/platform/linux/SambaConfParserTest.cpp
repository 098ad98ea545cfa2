/*
 * Checks FindSambaGlobalSetting against one configuration text. Names should match regardless of
 * case and inner blanks, and a backslash-continued line is joined. The last of repeated settings
 * is taken, lines before any section count as global, and nothing from other sections is found.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/parsers/SambaConfParser.h"

namespace {

constexpr std::string_view kConfig =
    "; settings before any section are global\n"
    "server string = Files\n"
    "[Global]\n"
    "   # the domain\n"
    "   WorkGroup = CORP\n"
    "   wins server = 192.0.2.9 \\\n"
    "                 192.0.2.10\n"
    "   realm = CORP.EXAMPLE.COM\n"
    "   realm = LATER.EXAMPLE.COM\n"
    "[homes]\n"
    "   comment = Home Directories\n"
    "   security = share\n";

TEST(SambaConfParserTest, FindsGlobalSettings) {
    struct Case {
        std::string_view name;
        std::optional<std::string> value;
    };
    // Both 'winsserver' and 'wins server' must find the continued value, whose two lines are
    // joined by one space.
    const Case cases[] = {
        {"workgroup", "CORP"},
        {"WORKGROUP", "CORP"},
        {"winsserver", "192.0.2.9 192.0.2.10"},
        {"wins server", "192.0.2.9 192.0.2.10"},
        {"realm", "LATER.EXAMPLE.COM"},
        {"server string", "Files"},
        {"comment", std::nullopt},   // only in [homes]
        {"security", std::nullopt},  // only in [homes]
        {"netbios name", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindSambaGlobalSetting(kConfig, c.name), c.value) << c.name;
    }
}

}  // namespace
