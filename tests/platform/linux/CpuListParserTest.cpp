/*
 * Tests ParseCpuList on kernel CPU lists: comma-separated numbers and inclusive ranges become one
 * sorted list without repeats, a trailing newline and empty text are accepted, and any malformed
 * element makes the whole result std::nullopt.
 */
#include "platform/linux/parsers/CpuListParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(CpuListParser, ReadsRangesAndSingles) {
    const struct {
        const char* text;
        // std::nullopt marks a refused list, kept apart from the empty list that empty text gives.
        std::optional<std::vector<std::uint32_t>> cpus;
    } cases[] = {
        {"0", std::vector<std::uint32_t>{0}},
        {"0-3\n", std::vector<std::uint32_t>{0, 1, 2, 3}},
        {"0,2", std::vector<std::uint32_t>{0, 2}},
        {"0-1,8,10-11", std::vector<std::uint32_t>{0, 1, 8, 10, 11}},
        {"4-5,0-1", std::vector<std::uint32_t>{0, 1, 4, 5}},  // sorted
        {"1,1-2", std::vector<std::uint32_t>{1, 2}},          // without repeats
        {"", std::vector<std::uint32_t>{}},
        {"3-1", std::nullopt},
        {"a", std::nullopt},
        {"1-", std::nullopt},
        {"-1", std::nullopt},
        {"0,,1", std::nullopt},
        {"0-4294967295", std::nullopt},  // a corrupt range is refused, not expanded
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCpuList(c.text), c.cpus) << '"' << c.text << '"';
    }
}

}  // namespace
