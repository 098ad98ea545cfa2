/*
 * Checks FormatCommandLine, which turns NUL-separated process arguments into one displayable line
 * or into nothing, and checks that its quoting reads back through a Windows-style splitter. The
 * first test feeds raw argument text directly. The second builds that text from argument vectors
 * with CmdLine, formats it, and splits the result again with ReadArguments, so every expected line
 * must give back the vector it came from.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/parsers/CommandLineParser.h"

namespace {

using namespace std::string_view_literals;

TEST(CommandLineParserTest, JoinsArgumentsSoTheyCanBeToldApart) {
    // Each case pairs raw argument text, in which a NUL ends every argument, with the expected
    // line; std::nullopt means no line at all.
    struct Case {
        const char* what;
        std::string_view cmdline;
        std::optional<std::string> line;
    };
    // NULs after the last argument are padding and add no empty arguments, while a NUL pair in the
    // middle keeps an empty argument, shown as ""; text with no arguments, empty or only NULs,
    // yields std::nullopt, and a last argument without its NUL still counts.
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

// Splits a command line as Windows programs do (the C runtime's and CommandLineToArgvW's rules
// for arguments): blanks separate arguments outside quotes; 2n backslashes before a quote give n
// backslashes and the quote opens or closes quoting; 2n+1 give n backslashes and a literal
// quote; backslashes elsewhere are themselves; inside quotes, "" gives a literal quote.
std::vector<std::string> ReadArguments(std::string_view line) {
    std::vector<std::string> arguments;
    std::size_t at = 0;
    for (;;) {
        // Blanks between arguments are skipped; reaching the end here means there is no further
        // argument, so a line of only blanks yields an empty vector.
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        if (at == line.size()) {
            return arguments;
        }
        std::string argument;
        bool quoted = false;
        // An argument runs to the next unquoted blank, and an unclosed quote makes it run to the
        // end of the line; two quotes with nothing between still push an empty argument, which is
        // how "" reads back as an empty string.
        while (at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t'))) {
            if (line[at] == '\\') {
                std::size_t backslashes = 0;
                while (at < line.size() && line[at] == '\\') {
                    ++backslashes;
                    ++at;
                }
                if (at < line.size() && line[at] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';
                        ++at;
                    }
                } else {
                    argument.append(backslashes, '\\');
                }
            } else if (line[at] == '"') {
                // A doubled quote is a literal only inside quotes; outside, each quote just
                // toggles quoting, so two quotes there open and close an empty stretch.
                if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                    argument += '"';
                    at += 2;
                } else {
                    quoted = !quoted;
                    ++at;
                }
            } else {
                argument += line[at++];
            }
        }
        arguments.push_back(std::move(argument));
    }
}

// Builds process argument text by ending every argument with a NUL, the last one included; an
// empty vector gives an empty string.
std::string CmdLine(const std::vector<std::string>& arguments) {
    std::string cmdline;
    for (const std::string& argument : arguments) {
        cmdline += argument;
        cmdline += '\0';
    }
    return cmdline;
}

// Quotes, backslashes and blanks inside arguments are written so that Windows' rules read the
// same arguments back.
TEST(CommandLineParserTest, ArgumentsReadBackByWindowsRules) {
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string line;
    };
    const Case cases[] = {
        {"quote inside an argument", {"echo", "say \"hi\""}, R"(echo "say \"hi\"")"},
        {"quote without blanks", {"grep", "a\"b"}, R"(grep "a\"b")"},
        {"only a quote", {"printf", "\""}, R"(printf "\"")"},
        {"backslash before a quote doubled", {"x", "a\\\"b"}, R"(x "a\\\"b")"},
        {"two backslashes before a quote", {"x", "a\\\\\"b"}, R"(x "a\\\\\"b")"},
        {"trailing backslash before the closing quote",
         {"x", "C:\\My Dir\\"},
         R"(x "C:\My Dir\\")"},
        {"two trailing backslashes", {"x", "a b\\\\"}, R"(x "a b\\\\")"},
        {"backslashes without quotes stay single",
         {"x", "C:\\dir\\", "a\\\\b"},
         R"(x C:\dir\ a\\b)"},
        {"backslashes inside quotes stay single", {"x", "a\\b c"}, R"(x "a\b c")"},
        {"tab", {"x", "a\tb"}, "x \"a\tb\""},
        {"line break (a space in the report)", {"sh", "-c", "a\nb"}, "sh -c \"a\nb\""},
        {"empty arguments", {"x", "", "", "y"}, R"(x "" "" y)"},
        {"blanks only", {"x", "  "}, R"(x "  ")"},
        {"program path with a blank", {"/opt/My Tools/run", "-v"}, R"("/opt/My Tools/run" -v)"},
        {"emoji and UTF-8 as they are",
         {"echo", "caf\xC3\xA9", "\xF0\x9F\x98\x80"},
         "echo caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"quoted JSON", {"curl", "-d", "{\"a\": \"b\\\\\"}"}, R"(curl -d "{\"a\": \"b\\\\\"}")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The assertion stops this case when no line comes back, since *line would otherwise read
        // an empty optional.
        std::optional<std::string> line = FormatCommandLine(CmdLine(c.arguments));
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line, c.line);
        // Splitting the shown line must give back exactly the arguments that went in, so quoting
        // that loses a backslash, a quote or an empty argument fails here.
        EXPECT_EQ(ReadArguments(*line), c.arguments);
    }
}

}  // namespace
