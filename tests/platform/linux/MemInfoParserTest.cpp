/*
 * Checks that ParseMemInfo maps each name before a colon to its number, with or without a kB unit,
 * and drops lines with no number.
 */
#include "platform/linux/parsers/MemInfoParser.h"

#include <gtest/gtest.h>

namespace {

TEST(MemInfoParser, ReadsNumbersByName) {
    auto values = ParseMemInfo(
        "MemTotal:       24683572 kB\n"
        "MemFree:        21410260 kB\n"
        "HugePages_Total:       0\n"
        "Broken line\n"
        "NoNumber:       kB\n"
        "SwapTotal:             0 kB");  // the last line may lack its line end
    // Numbers stay in the file's units: MemTotal is 24683572 as written, not converted to bytes.
    EXPECT_EQ(values.at("MemTotal"), 24683572u);
    EXPECT_EQ(values.at("MemFree"), 21410260u);
    EXPECT_EQ(values.at("HugePages_Total"), 0u);
    EXPECT_EQ(values.at("SwapTotal"), 0u);
    EXPECT_FALSE(values.contains("NoNumber"));
    EXPECT_FALSE(values.contains("Broken line"));
}

}  // namespace
