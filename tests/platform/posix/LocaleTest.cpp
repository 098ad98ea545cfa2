/*
 * Tests the conversions from POSIX locale names and environment variables to Windows language
 * identifiers, FILETIME arithmetic, and local time and ICU formatting under varied TZ settings.
 * Tests that change LC_ALL, LC_MESSAGES, LANG or TZ derive from LocaleEnvironmentTest, which saves
 * these four variables in SetUp and restores them, followed by tzset, in TearDown. Expected
 * FILETIME values come from FileTimeOf, so they do not depend on the conversion being tested. The
 * last test checks that the ICU library is in the process only while a call or a LocaleDataHold
 * needs it.
 */
#include "platform/locale/Locale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "platform/icu/LocaleIcuModule.h"
#include "platform/posix/ProgramModule.h"

namespace locale_facts {
namespace {

// FILETIME of a whole second after 1970, worked out here rather than by the code under test.
constexpr std::int64_t FileTimeOf(std::int64_t unixSeconds) {
    // 11,644,473,600 seconds lie between the FILETIME epoch and the Unix epoch, and FILETIME
    // counts 100 ns ticks, hence the factor of ten million. FileTimeOf(0) is
    // 116,444,736,000,000,000.
    return (unixSeconds + 11'644'473'600) * 10'000'000;
}

constexpr std::int64_t k2009June12 = FileTimeOf(1'244'799'307);     // 2009-06-12 09:35:07 UTC
constexpr std::int64_t k2026Dec12 = FileTimeOf(1'797'077'700);      // 2026-12-12 12:15:00 UTC
constexpr std::int64_t k2026Jan1 = FileTimeOf(1'767'243'600);       // 2026-01-01 05:00:00 UTC
constexpr std::int64_t k2026Jan15 = FileTimeOf(1'768'478'400);      // 2026-01-15 12:00:00 UTC
constexpr std::int64_t k2026Jul15 = FileTimeOf(1'784'116'800);      // 2026-07-15 12:00:00 UTC
constexpr std::int64_t k2026Jul15Late = FileTimeOf(1'784'158'200);  // 2026-07-15 23:30:00 UTC
// In Los Angeles the local clock reads 1:59:59 one second before this instant and 3:00:00 at it.
constexpr std::int64_t kPacificSpringForward = FileTimeOf(1'772'964'000);  // 2026-03-08 10:00 UTC
constexpr std::int64_t kOneSecond = 10'000'000;

// A POSIX rule ICU has no zone for, so the C library's offsets have to be used.
constexpr const char* kPosixRuleZone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Each test sets the locale and zone variables it depends on; the fixture puts back whatever
// the process had before.
class LocaleEnvironmentTest : public ::testing::Test {
protected:
    // The values are copied because later setenv calls may invalidate the pointers getenv
    // returned.
    void SetUp() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            const char* value = std::getenv(kVariables[i]);
            saved_[i] = value == nullptr ? std::nullopt : std::optional<std::string>(value);
        }
    }

    // A variable that was absent before is unset again. tzset makes the restored TZ take effect
    // for later tests.
    void TearDown() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            Set(kVariables[i], saved_[i] ? saved_[i]->c_str() : nullptr);
        }
        tzset();
    }

    // Null unsets the variable.
    static void Set(const char* name, const char* value) {
        if (value == nullptr) {
            unsetenv(name);
        } else {
            setenv(name, value, 1);
        }
    }

    // The C library keeps the zone it read earlier, so tzset is needed after every change to TZ.
    static void SetZone(const char* tz) {
        Set("TZ", tz);
        tzset();
    }

private:
    static constexpr std::array<const char*, 4> kVariables = {"LC_ALL", "LC_MESSAGES", "LANG",
                                                              "TZ"};
    std::array<std::optional<std::string>, 4> saved_;
};

// The low 10 bits of an identifier are the primary language and the high bits the sublanguage, so
// 0x0407 and 0x0807 share German's 0x07. The codeset suffix and the @ modifier are dropped and the
// case is normalised. "C", "POSIX", empty and the C.UTF-8 spellings all give en_US with 0x0409.
TEST(LanguageFromPosixName, MapsTerritoryVariantsToWindowsIdentifiers) {
    const struct {
        const char* posixName;
        std::uint16_t id;
        const char* localeName;
    } cases[] = {
        {"de_CH", 0x0807, "de_CH"},
        {"de_CH.UTF-8@euro", 0x0807, "de_CH"},
        {"de_DE.UTF-8", 0x0407, "de_DE"},
        {"de_AT.UTF-8", 0x0C07, "de_AT"},
        {"de", 0x0407, "de"},
        // A territory Windows has no variant for keeps the language's default sublanguage.
        {"de_BE.UTF-8", 0x0407, "de_BE"},
        {"en_US.UTF-8", 0x0409, "en_US"},
        {"en_GB.ISO-8859-1", 0x0809, "en_GB"},
        {"fr_FR@euro", 0x040C, "fr_FR"},
        {"fr_CA.UTF-8", 0x0C0C, "fr_CA"},
        {"es_ES.UTF-8", 0x0C0A, "es_ES"},
        {"es", 0x0C0A, "es"},
        {"es_MX.UTF-8", 0x080A, "es_MX"},
        {"es_419", 0x580A, "es_419"},
        {"pt_BR.UTF-8", 0x0416, "pt_BR"},
        {"pt_PT.UTF-8", 0x0816, "pt_PT"},
        {"zh_TW.UTF-8", 0x0404, "zh_TW"},
        {"zh_CN.GB18030", 0x0804, "zh_CN"},
        {"zh_HK.UTF-8", 0x0C04, "zh_HK"},
        {"zh", 0x0804, "zh"},
        {"ja_JP.eucJP", 0x0411, "ja_JP"},
        {"it_CH.UTF-8", 0x0810, "it_CH"},
        {"nb_NO.UTF-8", 0x0414, "nb_NO"},
        {"nn_NO.UTF-8", 0x0814, "nn_NO"},
        {"sv_FI.UTF-8", 0x081D, "sv_FI"},
        {"uk_UA.UTF-8", 0x0422, "uk_UA"},
        {"vi_VN", 0x042A, "vi_VN"},
        {"DE_ch.utf8", 0x0807, "de_CH"},
        {"C", 0x0409, "en_US"},
        {"POSIX", 0x0409, "en_US"},
        {"", 0x0409, "en_US"},
        {"C.UTF-8", 0x0409, "en_US"},
        {"C.utf8", 0x0409, "en_US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posixName);
        const Language language = LanguageFromPosixName(c.posixName);
        EXPECT_EQ(language.id, c.id);
        EXPECT_EQ(language.localeName, c.localeName);
    }
}

TEST(LanguageFromPosixName, LanguageWithoutIdentifierMatchesNoUiLanguage) {
    const struct {
        const char* posixName;
        const char* localeName;
    } cases[] = {
        {"eo", "eo"},
        {"tlh", "tlh"},
        {"eo.UTF-8", "eo"},
        {"yo_NG.UTF-8", "yo_NG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.posixName);
        const Language language = LanguageFromPosixName(c.posixName);
        EXPECT_EQ(language.localeName, c.localeName);
        // Nor may it pass for any of them by its primary language alone.
        for (std::uint16_t primary : {0x04, 0x07, 0x09, 0x0A, 0x0C, 0x11}) {
            // The six primaries are those of the UI languages in the next test: 1033 is 0x0409,
            // 1031 is 0x0407, 1036 is 0x040C, 1041 is 0x0411, 2052 is 0x0804 and 3082 is 0x0C0A.
            EXPECT_NE(language.id & 0x3FF, primary);
        }
    }
}

// Each UI language must map back to the same identifier. Any other identifier falls back to en_US,
// even 0x0807, whose primary language has an entry, so the lookup uses the full identifier.
TEST(LocaleNameForUiLanguage, NamesEachUiLanguageAndAgreesWithTheLanguageTable) {
    const struct {
        std::uint16_t uiLanguage;
        const char* localeName;
    } cases[] = {
        {1033, "en_US"}, {1031, "de_DE"}, {1036, "fr_FR"},
        {1041, "ja_JP"}, {2052, "zh_CN"}, {3082, "es_ES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uiLanguage);
        EXPECT_EQ(LocaleNameForUiLanguage(c.uiLanguage), c.localeName);
        EXPECT_EQ(LanguageFromPosixName(c.localeName).id, c.uiLanguage);
    }
    for (std::uint16_t other : {0x0000, 0x0807, 0x0404, 0x1000, 0xFFFF}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(LocaleNameForUiLanguage(other), "en_US");
    }
}

// The first variable that is set and non-empty wins, in the order LC_ALL, LC_MESSAGES, LANG. Empty
// counts as unset, and en_US is used when all are empty or unset.
TEST_F(LocaleEnvironmentTest, UserLanguageTakesFirstSetVariable) {
    const struct {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* localeName;
    } cases[] = {
        {nullptr, nullptr, nullptr, "en_US"},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE"},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr_FR"},
        {"ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP"},
        {"", "", "pt_BR.UTF-8", "pt_BR"},
        {"", "es_MX.UTF-8", "de_DE.UTF-8", "es_MX"},
        {"", "", "", "en_US"},
        // "C" is a real choice, not an empty one.
        {"C", nullptr, "de_DE.UTF-8", "en_US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "(unset)") + " / " +
                     (c.lcMessages ? c.lcMessages : "(unset)") + " / " +
                     (c.lang ? c.lang : "(unset)"));
        Set("LC_ALL", c.lcAll);
        Set("LC_MESSAGES", c.lcMessages);
        Set("LANG", c.lang);
        const Language language = UserDefaultLanguage();
        EXPECT_EQ(language.localeName, c.localeName);
        // The identifier must match what the language table gives for the chosen name.
        EXPECT_EQ(language.id, LanguageFromPosixName(c.localeName).id);
    }
}

// Values may be bare, in double quotes or in single quotes. An export prefix, surrounding blanks,
// a trailing CR and a trailing # comment are ignored, and so are lines starting with #. A later
// assignment of the same name replaces an earlier one. LC_ALL beats LC_MESSAGES, which beats LANG,
// whatever their order. An empty value counts as absent, and with no usable assignment the result
// is nullopt.
TEST(LocaleNameFromConfig, ReadsTheAssignedLocale) {
    const struct {
        const char* text;
        std::optional<std::string> localeName;
    } cases[] = {
        {"LANG=de_DE.UTF-8\n", "de_DE.UTF-8"},
        {"LANG=\"fr_FR.UTF-8\"\n", "fr_FR.UTF-8"},
        {"LANG='it_IT.UTF-8'", "it_IT.UTF-8"},
        {"export LANG=ja_JP.UTF-8\n", "ja_JP.UTF-8"},
        {"  LANG=de_CH.UTF-8  \r\n", "de_CH.UTF-8"},
        {"LANG=de_DE.UTF-8 # set by the installer\n", "de_DE.UTF-8"},
        {"#  File generated by update-locale\nLANG=en_GB.UTF-8\n", "en_GB.UTF-8"},
        {"# LANG=de_DE.UTF-8\nLANG=pt_BR.UTF-8\n", "pt_BR.UTF-8"},
        {"LANG=de_DE.UTF-8\nLANG=fr_FR.UTF-8\n", "fr_FR.UTF-8"},
        {"LC_MESSAGES=fr_FR.UTF-8\nLANG=de_DE.UTF-8\n", "fr_FR.UTF-8"},
        {"LANG=de_DE.UTF-8\nLC_TIME=en_GB.UTF-8\nLC_MESSAGES=\"es_ES.UTF-8\"\n", "es_ES.UTF-8"},
        {"LANG=de_DE.UTF-8\nLC_MESSAGES=\n", "de_DE.UTF-8"},
        {"LC_ALL=ja_JP.UTF-8\nLC_MESSAGES=fr_FR.UTF-8\nLANG=de_DE.UTF-8\n", "ja_JP.UTF-8"},
        {"", std::nullopt},
        {"#  File generated by update-locale\n", std::nullopt},
        {"LANG=\n", std::nullopt},
        {"LC_TIME=de_DE.UTF-8\nLC_NUMERIC=de_DE.UTF-8\n", std::nullopt},
        // Only whole names count.
        {"LANGUAGE=de_DE:en\nMY_LANG=fr_FR.UTF-8\n", std::nullopt},
        {"LANG de_DE.UTF-8\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LocaleNameFromConfig(c.text), c.localeName);
    }
}

// The system's setting varies between machines, so only consistency with the language table is
// checked.
TEST(SystemDefaultLanguage, IsALanguageTheTableAgreesWith) {
    const Language language = SystemDefaultLanguage();
    EXPECT_FALSE(language.localeName.empty());
    EXPECT_EQ(LanguageFromPosixName(language.localeName).id, language.id);
}

TEST(FileTime, ConvertsToUnixSeconds) {
    // (1,244,799,307 + 11,644,473,600) × 10,000,000 = 128,892,729,070,000,000.
    EXPECT_EQ(FileTimeToUnixSeconds(128'892'729'070'000'000), 1'244'799'307);

    const struct {
        std::int64_t unixSeconds;
        std::int64_t fileTime;
    } cases[] = {
        {0, 116'444'736'000'000'000},
        {-11'644'473'600, 0},  // 1601-01-01, where FILETIME starts
        {-1, 116'444'735'990'000'000},
        {-20'000'000'000, -83'555'264'000'000'000},
        {1'797'077'700, 134'415'513'000'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unixSeconds);
        EXPECT_EQ(FileTimeToUnixSeconds(c.fileTime), c.unixSeconds);
    }
}

// Part seconds round toward negative infinity, not toward zero as C++ division does. FILETIME -1
// lies just before the epoch, so it gives -11,644,473,601 rather than -11,644,473,600.
TEST(FileTime, PartSecondsBelongToTheSecondTheyStartIn) {
    const struct {
        std::int64_t fileTime;
        std::int64_t unixSeconds;
    } cases[] = {
        {116'444'736'000'000'000 + kOneSecond - 1, 0},
        {116'444'736'000'000'000 - 1, -1},
        {1, -11'644'473'600},
        {-1, -11'644'473'601},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileTime);
        EXPECT_EQ(FileTimeToUnixSeconds(c.fileTime), c.unixSeconds);
    }
}

// Dividing before subtracting the offset keeps both ends from overflowing. Neither limit is a
// multiple of ten million, and kMin / kOneSecond truncates toward zero, so the floored result for
// kMin is one less.
TEST(FileTime, InstantsAtTheEndsOfTheRangeDoNotWrap) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(FileTimeToUnixSeconds(kMax), kMax / kOneSecond - 11'644'473'600);
    EXPECT_EQ(FileTimeToUnixSeconds(kMin), kMin / kOneSecond - 1 - 11'644'473'600);
}

TEST(FileTime, CurrentFileTimeAgreesWithTheCLibraryClock) {
    // FILETIME counts from 1601, 11,644,473,600 seconds before the C library's clock starts.
    const auto fileTimeOf = [](std::time_t unixSeconds) {
        return (static_cast<std::int64_t>(unixSeconds) + 11'644'473'600) * kOneSecond;
    };
    // before is read ahead of the call and truncated to a whole second, so now can never be below
    // it.
    const std::int64_t before = fileTimeOf(std::time(nullptr));
    const std::int64_t now = CurrentFileTime();
    // time() may read a coarser clock that lags by a tick, hence the second of slack.
    const std::int64_t after = fileTimeOf(std::time(nullptr)) + 2 * kOneSecond;
    EXPECT_GE(now, before);
    EXPECT_LT(now, after);
}

// The cases cover both sides of a daylight-saving change, the day and year changing across
// midnight, TZ written with a leading colon or as a file path, a POSIX rule zone, and both ends of
// the FILETIME range. For example, Berlin at 23:30 UTC in summer adds two hours and gives 01:30 on
// the next day.
TEST_F(LocaleEnvironmentTest, ToLocalTimeFollowsTheZoneOfTheMoment) {
    const struct {
        const char* tz;
        std::int64_t fileTime;
        LocalTime expected;
    } cases[] = {
        {"UTC", k2009June12, {2009, 6, 12, 9, 35, 7}},
        {"America/Los_Angeles", k2009June12, {2009, 6, 12, 2, 35, 7}},
        {"Europe/Berlin", k2009June12, {2009, 6, 12, 11, 35, 7}},
        {"America/Los_Angeles", k2026Jan15, {2026, 1, 15, 4, 0, 0}},
        {"Europe/Berlin", k2026Jan15, {2026, 1, 15, 13, 0, 0}},
        {"Europe/Berlin", k2026Jul15Late, {2026, 7, 16, 1, 30, 0}},
        {"America/Los_Angeles", k2026Jan1, {2025, 12, 31, 21, 0, 0}},
        {"America/Los_Angeles", kPacificSpringForward - kOneSecond, {2026, 3, 8, 1, 59, 59}},
        {"America/Los_Angeles", kPacificSpringForward, {2026, 3, 8, 3, 0, 0}},
        {":Asia/Tokyo", k2026Dec12, {2026, 12, 12, 21, 15, 0}},
        {"/usr/share/zoneinfo/Asia/Tokyo", k2026Dec12, {2026, 12, 12, 21, 15, 0}},
        {kPosixRuleZone, k2026Jul15, {2026, 7, 15, 14, 0, 0}},
        {kPosixRuleZone, k2026Jan15, {2026, 1, 15, 13, 0, 0}},
        {"UTC", 0, {1601, 1, 1, 0, 0, 0}},
        {"UTC", std::numeric_limits<std::int64_t>::max(), {30828, 9, 14, 2, 48, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " at " + std::to_string(c.fileTime));
        SetZone(c.tz);
        const std::optional<LocalTime> local = ToLocalTime(c.fileTime);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(local->year, c.expected.year);
        EXPECT_EQ(local->month, c.expected.month);
        EXPECT_EQ(local->day, c.expected.day);
        EXPECT_EQ(local->hour, c.expected.hour);
        EXPECT_EQ(local->minute, c.expected.minute);
        EXPECT_EQ(local->second, c.expected.second);
    }
}

// The locale chooses the words and their order in the long date, while the zone comes from TZ
// alone. The 24-hour time has the same digits in every locale.
TEST_F(LocaleEnvironmentTest, FormatsLongDateAndTimeInTheLocalZone) {
    const struct {
        const char* tz;
        const char* localeName;
        std::int64_t fileTime;
        const char16_t* longDate;
        const char16_t* time24;
    } cases[] = {
        {"Asia/Tokyo", "en_US", k2026Dec12, u"December 12, 2026", u"21:15"},
        {"Asia/Tokyo", "ja_JP", k2026Dec12, u"2026年12月12日", u"21:15"},
        {"Asia/Tokyo", "de_DE", k2026Dec12, u"12. Dezember 2026", u"21:15"},
        {"Europe/Berlin", "de_DE", k2026Dec12, u"12. Dezember 2026", u"13:15"},
        {"Europe/Berlin", "en_US", k2026Jul15Late, u"July 16, 2026", u"01:30"},
        {"America/Los_Angeles", "en_US", k2026Jan1, u"December 31, 2025", u"21:00"},
        {"America/Los_Angeles", "de_DE", k2026Jan1, u"31. Dezember 2025", u"21:00"},
        {"America/Los_Angeles", "ja_JP", k2026Jan1, u"2025年12月31日", u"21:00"},
        {"Asia/Tokyo", "zh_CN", k2026Dec12, u"2026年12月12日", u"21:15"},
        {"Europe/Berlin", "es_ES", k2026Dec12, u"12 de diciembre de 2026", u"13:15"},
        {"Europe/Berlin", "fr_FR", k2026Dec12, u"12 décembre 2026", u"13:15"},
        {kPosixRuleZone, "de_DE", k2026Jul15Late, u"16. Juli 2026", u"01:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.localeName);
        SetZone(c.tz);
        EXPECT_EQ(FormatLongDate(c.fileTime, c.localeName), c.longDate);
        EXPECT_EQ(FormatTime24(c.fileTime, c.localeName), c.time24);
    }
}

// The name depends on whether daylight time is in effect at the given instant, not at the current
// one. Tokyo has no daylight time, so both of its cases give the same name.
TEST_F(LocaleEnvironmentTest, NamesTheZoneForStandardOrDaylightTime) {
    const struct {
        const char* tz;
        const char* localeName;
        std::int64_t fileTime;
        const char16_t* name;
    } cases[] = {
        {"America/Los_Angeles", "en_US", k2026Jan15, u"Pacific Standard Time"},
        {"America/Los_Angeles", "en_US", k2026Jul15, u"Pacific Daylight Time"},
        {"America/Los_Angeles", "en_US", kPacificSpringForward - kOneSecond,
         u"Pacific Standard Time"},
        {"America/Los_Angeles", "en_US", kPacificSpringForward, u"Pacific Daylight Time"},
        {"Europe/Berlin", "de_DE", k2026Jan15, u"Mitteleuropäische Normalzeit"},
        {"Europe/Berlin", "de_DE", k2026Jul15, u"Mitteleuropäische Sommerzeit"},
        {"Europe/Berlin", "en_US", k2026Jan15, u"Central European Standard Time"},
        {"Europe/Berlin", "en_US", k2026Jul15, u"Central European Summer Time"},
        {"Asia/Tokyo", "ja_JP", k2026Jan15, u"日本標準時"},
        {"Asia/Tokyo", "ja_JP", k2026Jul15, u"日本標準時"},
        {"UTC", "en_US", k2026Jul15, u"Coordinated Universal Time"},
        {"UTC", "de_DE", k2026Jan15, u"Koordinierte Weltzeit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tz) + " " + c.localeName + " at " + std::to_string(c.fileTime));
        SetZone(c.tz);
        EXPECT_EQ(TimeZoneLongName(c.fileTime, c.localeName), c.name);
    }
}

TEST_F(LocaleEnvironmentTest, SystemZoneAgreesAcrossLocalTimeAndFormatting) {
    // With TZ unset, the system's own zone is used, whatever it is.
    SetZone(nullptr);
    const std::int64_t now = CurrentFileTime();
    const std::optional<LocalTime> local = ToLocalTime(now);
    ASSERT_TRUE(local.has_value());
    EXPECT_GE(local->month, 1);
    EXPECT_LE(local->month, 12);

    std::u16string expected;
    // -1 marks the colon, so hour 9 and minute 5 give "09:05".
    for (int part :
         {local->hour / 10, local->hour % 10, -1, local->minute / 10, local->minute % 10}) {
        expected += part < 0 ? u':' : static_cast<char16_t>(u'0' + part);
    }
    EXPECT_EQ(FormatTime24(now, "en_US"), expected);
    EXPECT_FALSE(FormatLongDate(now, "en_US").empty());
    EXPECT_FALSE(TimeZoneLongName(now, "en_US").empty());
}

// ICU's libraries are in the process only while a call or a hold needs them, and come back
// whole after they have gone: the answers do not change from one load to the next.
TEST_F(LocaleEnvironmentTest, LocaleDataIsLoadedOnlyWhileItIsNeeded) {
    SetZone("Europe/Berlin");
    auto icuLoaded = [] { return ProgramModule::IsLibraryLoaded(kIcuCommonLibrary); };
    // If ICU were already loaded, the checks below would prove nothing.
    ASSERT_FALSE(icuLoaded()) << "the test program itself must not bring ICU in";
    EXPECT_EQ(FormatLongDate(k2026Dec12, "de_DE"), u"12. Dezember 2026");
    // Without a hold, a single call loads the library and unloads it again before returning.
    EXPECT_FALSE(icuLoaded());
    {
        LocaleDataHold hold;
        EXPECT_EQ(FormatTime24(k2026Dec12, "de_DE"), u"13:15");
        EXPECT_TRUE(icuLoaded());
        {
            LocaleDataHold inner;
            EXPECT_EQ(TimeZoneLongName(k2026Dec12, "en_US"), u"Central European Standard Time");
        }
        // Holds nest: the inner one ending must not unload the library while the outer one is
        // alive.
        EXPECT_TRUE(icuLoaded()) << "the outer hold still keeps it";
        EXPECT_EQ(FormatLongDate(k2026Dec12, "de_DE"), u"12. Dezember 2026");
    }
    // The library is gone once the last hold ends, and loading it again gives the same answer.
    EXPECT_FALSE(icuLoaded());
    EXPECT_EQ(FormatLongDate(k2026Dec12, "de_DE"), u"12. Dezember 2026");
}

}  // namespace
}  // namespace locale_facts
