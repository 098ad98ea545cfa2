#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// The user's and the system's language, and the locale data used to show times: the stand-in
// for the Windows language identifiers, long-date formats and time-zone names. Language
// identifiers are Windows LANGIDs: primary language in the low 10 bits, sublanguage above.
namespace locale_facts {

// A language as the system knows it: its Windows identifier and a locale name for ICU.
struct Language {
    std::uint16_t id = 0x0409;         // English (United States)
    std::string localeName = "en_US";  // ICU form: language[_TERRITORY]
};

// The identifier and ICU name for a POSIX locale name such as "de_CH.UTF-8@euro". "C", "POSIX"
// and the empty name mean English (United States); a language without a Windows identifier
// in the table keeps its name for ICU and gets an identifier no UI language matches.
Language LanguageFromPosixName(std::string_view posixName);

// The user's default language: LC_ALL, then LC_MESSAGES, then LANG (the first one set and
// not empty).
Language UserDefaultLanguage();

// The locale name a system locale file assigns (LANG, or LC_MESSAGES where it is set),
// from the text of /etc/default/locale or /etc/locale.conf; nothing when it assigns none.
std::optional<std::string> LocaleNameFromConfig(std::string_view configText);

// The system's default language, from /etc/default/locale or /etc/locale.conf, else the user's.
Language SystemDefaultLanguage();

// The locale name ICU knows for one of the program's UI languages (1033, 1031, 1036, 1041, 2052,
// 3082); "en_US" for any other.
std::string LocaleNameForUiLanguage(std::uint16_t uiLanguage);

// Now, as a Windows FILETIME: 100-nanosecond intervals since 1601-01-01 UTC.
std::int64_t CurrentFileTime();
// The seconds since 1970-01-01 UTC of a FILETIME, rounded down.
std::int64_t FileTimeToUnixSeconds(std::int64_t fileTime);

// The parts of an instant in the local time zone (the TZ variable, else the system's zone).
struct LocalTime {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;
    int hour = 0;  // 0 to 23
    int minute = 0;
    int second = 0;
};
std::optional<LocalTime> ToLocalTime(std::int64_t fileTime);

// The instant in local time in the long-date form of `localeName`, e.g. "12. Dezember 2026".
std::u16string FormatLongDate(std::int64_t fileTime, const std::string& localeName);
// The instant in local time with the picture "HH:mm" in `localeName`.
std::u16string FormatTime24(std::int64_t fileTime, const std::string& localeName);
// The long name of the local time zone in `localeName`: its daylight-saving name when the
// instant falls in daylight-saving time, else its standard name ("Pacific Standard Time").
std::u16string TimeZoneLongName(std::int64_t fileTime, const std::string& localeName);

// The instant in local time by the C library's zone rules (TZ, else the system's zone), with
// that zone's offset east of UTC at the instant, in seconds.
struct ZonedTime {
    std::tm local{};
    long offsetSeconds = 0;
};
ZonedTime LocalTimeWithOffset(std::time_t when);

// Whether a UTF-16 code unit is a letter or a digit of any script, whatever the user's locale;
// a lone surrogate half is neither.
bool IsLetterOrDigit(char16_t c);

// While one lives, the locale data that long dates, local times and zone names come from stays
// loaded for the calls made meanwhile; without one, a call may load the data and let it go
// again. For a run of such calls.
class LocaleDataHold {
public:
    LocaleDataHold();
    ~LocaleDataHold();
    LocaleDataHold(const LocaleDataHold&) = delete;
    LocaleDataHold& operator=(const LocaleDataHold&) = delete;
};

}  // namespace locale_facts
