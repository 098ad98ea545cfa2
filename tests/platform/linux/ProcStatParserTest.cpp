/*
 * Tests ParseBootTime on /proc/stat text, whose btime line gives the boot time in seconds since
 * the epoch.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string_view>

#include "platform/linux/parsers/ProcStatParser.h"

namespace {

TEST(ProcStatParserTest, FindsTheBootTime) {
    struct Case {
        const char* what;
        std::string_view text;
        std::optional<std::time_t> bootTime;
    };
    // Only a line whose key is exactly btime counts, and the last line needs no newline. A value
    // that is not a positive number gives nullopt.
    const Case cases[] = {
        {"among other lines", "cpu  1 2 3\nintr 5 6\nctxt 7\nbtime 1750000000\nprocesses 9\n",
         1750000000},
        {"first line", "btime 42\n", 42},
        {"last line without its end", "cpu 1\nbtime 1750000001", 1750000001},
        {"a longer name is not it", "btimex 5\n", std::nullopt},
        {"not a number", "btime soon\n", std::nullopt},
        {"zero is no time", "btime 0\n", std::nullopt},
        {"missing", "cpu 1\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseBootTime(c.text), c.bootTime) << c.what;
    }
}

}  // namespace
