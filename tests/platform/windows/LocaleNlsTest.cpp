/*
 * Compares the locale helpers with what Windows NLS reports. Default languages are checked against
 * the system's identifiers. Long dates and 24-hour times are formatted for a given locale, and
 * time is converted to local time. The time zone name is checked against the zone's own standard
 * and daylight names. The fixed instant keeps the checked date the same in any zone, while hour
 * and minute are only compared with each other.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "base/TextEncoding.h"
#include "platform/locale/Locale.h"

namespace locale_facts {
namespace {

// 2026-07-15 12:00:00 UTC: the same day in every time zone.
constexpr std::int64_t kJuly15Noon = 134285904000000000;

TEST(LocaleNls, DefaultLanguagesHaveTheSystemsIdentifiersAndMatchingNames) {
    const struct {
        const char* name;
        Language language;
        LANGID id;
    } cases[] = {
        {"user", UserDefaultLanguage(), GetUserDefaultLangID()},
        {"system", SystemDefaultLanguage(), GetSystemDefaultLangID()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.language.id, c.id);
        ASSERT_FALSE(c.language.localeName.empty());
        // Names must have no hyphen, so that they can be read back through the POSIX-name table
        // below.
        EXPECT_EQ(c.language.localeName.find('-'), std::string::npos) << c.language.localeName;
        // The name, read back through the table the POSIX systems use, is the same language.
        EXPECT_EQ(LanguageFromPosixName(c.language.localeName).id & 0x3FF, c.id & 0x3FF)
            << c.language.localeName;
    }
}

TEST(LocaleNls, LongDatesAreInTheLanguageAsked) {
    const struct {
        const char* locale;
        std::u16string date;
    } cases[] = {
        {"en_US", u"July 15, 2026"},
        {"de_DE", u"15. Juli 2026"},
        {"fr_FR", u"15 juillet 2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        std::u16string shown = FormatLongDate(kJuly15Noon, c.locale);
        // The system's long form may lead with the day of the week.
        EXPECT_NE(shown.find(c.date), std::u16string::npos) << Utf16ToUtf8(shown);
    }
}

TEST(LocaleNls, TimeAndLocalTimeAgree) {
    std::optional<LocalTime> local = ToLocalTime(kJuly15Noon);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->year, 2026);
    EXPECT_EQ(local->month, 7);
    EXPECT_EQ(local->second, 0);
    // Six chars hold "HH:MM" and its NUL. Hour and minute depend on the local zone, so they are
    // taken from ToLocalTime and not written out.
    char expected[6];
    std::snprintf(expected, sizeof expected, "%02d:%02d", local->hour, local->minute);
    EXPECT_EQ(Utf16ToUtf8(FormatTime24(kJuly15Noon, "de_DE")), expected);
    // A negative time has no local time and formats to an empty string.
    EXPECT_FALSE(ToLocalTime(-1));
    EXPECT_TRUE(FormatLongDate(-1, "en_US").empty());
}

TEST(LocaleNls, ZoneNameIsOneOfTheLocalZonesTwo) {
    TIME_ZONE_INFORMATION zone;
    // Which of the two names applies depends on the zone and on daylight saving at that instant,
    // so either name is accepted.
    ASSERT_TRUE(GetTimeZoneInformationForYear(2026, nullptr, &zone));
    std::u16string name = TimeZoneLongName(kJuly15Noon, "en_US");
    ASSERT_FALSE(name.empty());
    std::u16string standard(reinterpret_cast<const char16_t*>(zone.StandardName));
    std::u16string daylight(reinterpret_cast<const char16_t*>(zone.DaylightName));
    EXPECT_TRUE(name == standard || name == daylight) << Utf16ToUtf8(name);
}

}  // namespace
}  // namespace locale_facts
