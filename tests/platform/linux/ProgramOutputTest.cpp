#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ProgramOutput.h"

namespace {

TEST(ProgramOutputTest, GivesOutputOnlyOfASuccessfulRun) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        std::vector<std::string> command;
        std::chrono::milliseconds timeout;
        std::optional<std::string> output;
    };
    const Case cases[] = {
        {"output", {"/bin/echo", "a b", "c"}, 10s, "a b c\n"},
        {"no shell: quotes are text", {"/bin/echo", "$HOME;", "'x'"}, 10s, "$HOME; 'x'\n"},
        {"nothing to read on standard input", {"/bin/cat"}, 10s, ""},
        {"failure", {"/bin/false"}, 10s, std::nullopt},
        {"no such program", {"/nonexistent/program"}, 10s, std::nullopt},
        {"no command", {}, 10s, std::nullopt},
        {"still running when time is up", {"/bin/sleep", "30"}, 50ms, std::nullopt},
        {"a mebibyte is the most",
         {"/bin/head", "-c", "1048576", "/dev/zero"},
         10s,
         std::string(1u << 20, '\0')},
        // The program is stopped, not left blocked on a pipe no one reads.
        {"more than a mebibyte", {"/bin/head", "-c", "1048577", "/dev/zero"}, 10s, std::nullopt},
        {"output without end", {"/bin/cat", "/dev/zero"}, 10s, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunProgramOutput(c.command, c.timeout), c.output) << c.what;
    }
}

}  // namespace
