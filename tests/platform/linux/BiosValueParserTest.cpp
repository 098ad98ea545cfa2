/*
 * Checks the two text parsers behind the BIOS values: release dates in month/day/year form turned
 * into datetime strings, and "major.minor" release numbers; each case lists the input and the
 * expected result or failure.
 */
#include "platform/linux/parsers/BiosValueParser.h"

#include <gtest/gtest.h>

namespace {

// One-digit month and day and a trailing newline are accepted; impossible calendar days, months 0
// and 13, other layouts, a five-digit year, a missing year and empty text all give nullopt.
TEST(BiosValueParser, TurnsReleaseDatesIntoDatetimes) {
    const struct {
        const char* text;
        std::optional<std::string> datetime;
    } cases[] = {
        {"05/03/2023", "20230503000000.000000+000"},
        {"12/31/1999\n", "19991231000000.000000+000"},
        {"02/29/2024", "20240229000000.000000+000"},  // a leap year
        {"1/2/2020", "20200102000000.000000+000"},
        {"04/01/97", "19970401000000.000000+000"},  // old firmware writes two digits
        {"02/29/2023", std::nullopt},
        {"02/30/2024", std::nullopt},
        {"13/01/2020", std::nullopt},
        {"00/10/2020", std::nullopt},
        {"04/31/2020", std::nullopt},
        {"2023-05-03", std::nullopt},
        {"05/03/20233", std::nullopt},
        {"05/03/", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBiosDate(c.text), c.datetime) << c.text;
    }
}

// Both parts must be digits around a single dot; 256.1 is refused, as is text with no minor part.
TEST(BiosValueParser, ReadsReleases) {
    const struct {
        const char* text;
        bool valid;
        int major;
        int minor;
    } cases[] = {
        {"2.7", true, 2, 7}, {"5.17\n", true, 5, 17}, {"0.0", true, 0, 0},  {"256.1", false, 0, 0},
        {"2", false, 0, 0},  {"2.", false, 0, 0},     {"a.b", false, 0, 0}, {"", false, 0, 0},
    };
    for (const auto& c : cases) {
        std::optional<BiosRelease> release = ParseBiosRelease(c.text);
        ASSERT_EQ(release.has_value(), c.valid) << c.text;
        if (release) {
            EXPECT_EQ(release->major, c.major) << c.text;
            EXPECT_EQ(release->minor, c.minor) << c.text;
        }
    }
}

}  // namespace
