#include "localisation/ReportTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "localisation/Localisation.h"
#include "platform/locale/Locale.h"

// Report times in zones named by TZ, as POSIX systems name them.
namespace {

// 2026-01-15 12:00:00 UTC (standard time in both zones) and 2026-07-15 12:00:00 UTC (summer).
constexpr std::int64_t kJanuary = 134129520000000000;
constexpr std::int64_t kJuly = 134285904000000000;

// Sets TZ (and the UI language) for one test and puts them back afterwards.
class ZoneAndLanguage {
public:
    ZoneAndLanguage(const char* zone, std::uint16_t language) : previousLanguage(GetUiLanguage()) {
        if (const char* tz = std::getenv("TZ"))
            previousZone = tz;
        setenv("TZ", zone, 1);
        tzset();
        OverrideUiLanguage(language);
    }
    ~ZoneAndLanguage() {
        if (previousZone) {
            setenv("TZ", previousZone->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        OverrideUiLanguage(previousLanguage);
    }

private:
    std::optional<std::string> previousZone;
    std::uint16_t previousLanguage;
};

TEST(ReportTime, LabelFollowsTheSystemLanguageAndTheSeason) {
    const struct {
        const char* zone;
        std::int64_t instant;
        std::uint16_t systemLanguage;
        const char* systemLocale;
        std::u16string label;
    } cases[] = {
        {"America/Los_Angeles", kJanuary, 1033, "en_US", u"PST"},
        {"America/Los_Angeles", kJuly, 1033, "en_US", u"PDT"},
        {"Europe/Berlin", kJanuary, 1031, "de_DE", u"MN"},  // Mitteleuropäische Normalzeit
        {"Europe/Berlin", kJuly, 1031, "de_DE", u"MS"},     // Mitteleuropäische Sommerzeit
        // A Japanese or Chinese system shows the whole name, whatever the UI language.
        {"Asia/Tokyo", kJanuary, 1041, "ja_JP", u"\u65e5\u672c\u6a19\u6e96\u6642"},
        {"America/Los_Angeles", kJuly, 1041, "ja_JP",
         u"\u30a2\u30e1\u30ea\u30ab\u592a\u5e73\u6d0b\u590f\u6642\u9593"},
    };
    for (const auto& [zone, instant, systemLanguage, systemLocale, label] : cases) {
        ZoneAndLanguage scope(zone, kUiEnglish);
        EXPECT_EQ(TimeZoneLabelFor(instant, systemLanguage, systemLocale), label) << zone;
    }
}

TEST(ReportTime, DisplayFormInTwoLanguagesAndTwoZones) {
    const struct {
        const char* zone;
        std::int64_t instant;
        std::uint16_t language;
        std::u16string shown;  // without the zone label
    } cases[] = {
        {"America/Los_Angeles", kJanuary, kUiEnglish, u"Jan 15, 2026 04:00 AM"},
        {"America/Los_Angeles", kJuly, kUiEnglish, u"Jul 15, 2026 05:00 AM"},
        {"Europe/Berlin", kJanuary, kUiEnglish, u"Jan 15, 2026 01:00 PM"},
        {"Europe/Berlin", kJuly, kUiGerman, u"15. Juli 2026 14:00"},
        {"America/Los_Angeles", kJuly, kUiGerman, u"15. Juli 2026 05:00"},
        {"Europe/Berlin", kJanuary, kUiJapanese, u"2026\u5e741\u670815\u65e5 13:00"},
    };
    for (const auto& [zone, instant, language, shown] : cases) {
        ZoneAndLanguage scope(zone, language);
        EXPECT_EQ(FormatDisplayTime(instant), shown + u" " + TimeZoneLabel(instant))
            << zone << " " << language;
    }
}

TEST(ReportTime, TimestampHasBothFormsOfOneInstant) {
    ZoneAndLanguage scope("Europe/Berlin", kUiEnglish);
    std::int64_t before = locale_facts::CurrentFileTime();
    std::u16string display;
    std::u16string raw;
    FormatReportTimestamp(display, raw);
    std::size_t blank = raw.find(u' ');
    ASSERT_NE(blank, std::u16string::npos);
    auto high =
        static_cast<std::uint32_t>(std::stol(std::string(raw.begin(), raw.begin() + blank)));
    auto low =
        static_cast<std::uint32_t>(std::stol(std::string(raw.begin() + blank + 1, raw.end())));
    std::int64_t stamped = static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
    EXPECT_GE(stamped, before);
    EXPECT_LT(stamped - before, 600000000) << "within a minute";
    EXPECT_EQ(display, FormatDisplayTime(stamped));
}

}  // namespace
