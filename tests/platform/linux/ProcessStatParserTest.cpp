#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/parsers/ProcessStatParser.h"

namespace {

// A stat line whose command is `command`; the numbers sit in the fields the parser reads.
std::string StatLine(const std::string& command) {
    return "4242 (" + command +
           ") S 17 4242 4242 0 -1 4194560 100 0 0 0 250 125 0 0 20 0 7 0 9876 10000000 500 "
           "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 1 0 0 0 0 0\n";
}

TEST(ProcessStatParserTest, ReadsTheFieldsWhateverTheCommandHolds) {
    const char* commands[] = {"bash", "my prog", "a) S 1 2 (b", "((", ""};
    for (const char* command : commands) {
        std::optional<ProcessStat> stat = ParseProcessStat(StatLine(command));
        ASSERT_TRUE(stat) << command;
        EXPECT_EQ(stat->processId, 4242u) << command;
        EXPECT_EQ(stat->command, command);
        EXPECT_EQ(stat->parentProcessId, 17u) << command;
        EXPECT_EQ(stat->userTicks, 250u) << command;
        EXPECT_EQ(stat->kernelTicks, 125u) << command;
        EXPECT_EQ(stat->threadCount, 7u) << command;
        EXPECT_EQ(stat->startTicks, 9876u) << command;
    }
}

TEST(ProcessStatParserTest, RefusesDamagedLines) {
    const char* lines[] = {
        "",
        "4242 bash S 1",                                            // no parentheses
        "4242 (bash) S 1 4242 4242 0 -1 4194560 100 0 0 0 250",     // cut before the start time
        "x (bash) S 1 1 1 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 5",       // the process id is no number
        "4242 (bash) S one 1 1 0 -1 0 0 0 0 0 1 1 0 0 20 0 1 0 5",  // the parent is no number
    };
    for (const char* line : lines) {
        EXPECT_FALSE(ParseProcessStat(line)) << line;
    }
}

}  // namespace
