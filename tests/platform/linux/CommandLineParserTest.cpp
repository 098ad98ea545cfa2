#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/parsers/CommandLineParser.h"

namespace {

TEST(CommandLineParserTest, JoinsArgumentsSoTheyCanBeToldApart) {
    using namespace std::string_view_literals;
    struct Case {
        const char* what;
        std::string_view cmdline;
        std::optional<std::string> line;
    };
    const Case cases[] = {
        {"plain arguments", "/usr/bin/python3\0-m\0http.server\0"sv,
         "/usr/bin/python3 -m http.server"},
        {"blanks inside an argument", "/opt/My Tools/run\0--title\0two words\0"sv,
         "\"/opt/My Tools/run\" --title \"two words\""},
        {"empty argument kept", "printf\0\0x\0"sv, "printf \"\" x"},
        {"rewritten into one string", "sshd: alice [priv]\0\0\0\0"sv, "sshd: alice [priv]"},
        {"no final NUL",
         "sleep\0"
         "10"sv,
         "sleep 10"},
        {"kernel thread", ""sv, std::nullopt},
        {"only padding", "\0\0"sv, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatCommandLine(c.cmdline), c.line) << c.what;
    }
}

}  // namespace
