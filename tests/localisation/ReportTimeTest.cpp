#include "localisation/ReportTime.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// 2026-01-15 12:00:00 UTC.
constexpr std::int64_t kJanuary = 134129520000000000;

TEST(ReportTime, RawFormIsTheSignedHalvesOfTheFileTime) {
    EXPECT_EQ(RawTimestamp(128892981070000000), u"30010235 -1095241856");  // 2009-06-12 16:35:07
    EXPECT_EQ(RawTimestamp(kJanuary), u"31229462 2038325248");
    EXPECT_EQ(RawTimestamp(0), u"0 0");
}

TEST(ReportTime, EnglishFormIgnoresTheCLibraryLocale) {
    const struct {
        EnglishTimeParts time;
        std::u16string expected;
    } cases[] = {
        {{2009, 6, 12, 9, 35}, u"Jun 12, 2009 09:35 AM"},
        {{2026, 12, 1, 0, 5}, u"Dec 01, 2026 12:05 AM"},
        {{2026, 1, 31, 12, 0}, u"Jan 31, 2026 12:00 PM"},
        {{2026, 5, 9, 23, 59}, u"May 09, 2026 11:59 PM"},
    };
    for (const auto& [time, expected] : cases) {
        EXPECT_EQ(FormatEnglishTime(time), expected);
    }
}

TEST(ReportTime, InitialsOfTheZoneName) {
    const struct {
        std::u16string name;
        std::u16string initials;
    } cases[] = {
        {u"Pacific Standard Time", u"PST"},
        {u"Coordinated Universal Time", u"CUT"},
        {u"Mitteleurop\u00e4ische  Sommerzeit", u"MS"},  // two blanks: one initial after them
        {u"Single", u"S"},
        {u"", u""},
    };
    for (const auto& [name, initials] : cases) {
        EXPECT_EQ(TimeZoneInitials(name), initials);
    }
}

}  // namespace
