#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ProgramOutput.h"
#include "tests/platform/linux/TempTree.h"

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

// Helpers whose output ends at another time than they do. Each first writes its process id to
// the file named by its argument, so that the test can see it is gone after the call.
TEST(ProgramOutputTest, WaitsNoLongerThanTheTimeForTheHelperItself) {
    using namespace std::chrono_literals;
    struct Case {
        const char* what;
        const char* script;
        std::chrono::milliseconds timeout;
        std::optional<std::string> output;
    };
    const Case cases[] = {
        {"output closed, helper lives on", "exec >&-\nexec /bin/sleep 30\n", 1s, std::nullopt},
        {"output closed, helper then succeeds", "echo answer\nexec >&-\n/bin/sleep 0.3\nexit 0\n",
         10s, "answer\n"},
        {"output closed, helper then fails", "exec >&-\n/bin/sleep 0.3\nexit 3\n", 10s,
         std::nullopt},
        // The background process keeps the output open well past the time given.
        {"answer left open by a background process", "/bin/sleep 8 &\necho answer\nexit 0\n", 5s,
         "answer\n"},
        {"failure left open by a background process", "/bin/sleep 8 &\necho answer\nexit 1\n", 5s,
         std::nullopt},
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.Write("/helper", std::string("#!/bin/sh\necho $$ > \"$1\"\n") + c.script);
        std::filesystem::permissions(tree.Path("/helper"), std::filesystem::perms::owner_all);

        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(RunProgramOutput({tree.Path("/helper"), tree.Path("/pid")}, c.timeout), c.output)
            << c.what;
        // A generous margin: the bound, not the speed, is what is held.
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::min<std::chrono::milliseconds>(c.timeout, 3s) + 2s)
            << c.what;

        std::string pid;
        std::ifstream(tree.Path("/pid")) >> pid;
        ASSERT_FALSE(pid.empty()) << c.what;
        EXPECT_FALSE(std::filesystem::exists("/proc/" + pid)) << c.what << ": helper left running";
    }
}

}  // namespace
