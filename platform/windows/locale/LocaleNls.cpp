#include <windows.h>

#include <ctime>
#include <string>

#include "platform/locale/Locale.h"
#include "platform/windows/WideText.h"

// Languages, local times, long dates and time-zone names from the system's national language
// support.
namespace locale_facts {

namespace {

// A language identifier with the locale name the system gives it ("de-DE" becomes "de_DE").
Language LanguageOf(LANGID id) {
    Language language;
    language.id = id;
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    int length = LCIDToLocaleName(MAKELCID(id, SORT_DEFAULT), name, LOCALE_NAME_MAX_LENGTH, 0);
    if (length > 1) {
        std::string text = windows_text::ToUtf8(std::wstring_view(name, length - 1));
        for (char& c : text) {
            if (c == '-') {
                c = '_';
            }
        }
        language.localeName = text;
    }
    return language;
}

// An ICU-form locale name ("de_DE") as the system names it ("de-DE").
std::wstring SystemLocaleName(const std::string& localeName) {
    std::wstring name(localeName.begin(), localeName.end());
    for (wchar_t& c : name) {
        if (c == L'_') {
            c = L'-';
        }
    }
    return name;
}

bool ToSystemTime(std::int64_t fileTime, SYSTEMTIME& utc) {
    if (fileTime < 0) {
        return false;
    }
    FILETIME parts;
    parts.dwLowDateTime = static_cast<DWORD>(fileTime & 0xFFFFFFFF);
    parts.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(fileTime) >> 32);
    return FileTimeToSystemTime(&parts, &utc) != 0;
}

// The instant in the local time zone, with that zone's rules for its year.
bool ToLocalSystemTime(std::int64_t fileTime, SYSTEMTIME& local) {
    SYSTEMTIME utc;
    return ToSystemTime(fileTime, utc) && SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
}

std::int64_t MinutesOf(const SYSTEMTIME& time) {
    FILETIME parts;
    if (!SystemTimeToFileTime(&time, &parts)) {
        return 0;
    }
    std::int64_t ticks =
        (static_cast<std::int64_t>(parts.dwHighDateTime) << 32) | parts.dwLowDateTime;
    return ticks / (60LL * 10'000'000);
}

// What one of the *Ex formatting functions writes, without its terminating NUL; the first call
// asks for the size.
template <typename Format>
std::u16string Formatted(Format format) {
    int size = format(nullptr, 0);
    if (size <= 0) {
        return {};
    }
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    size = format(text.data(), size);
    if (size <= 0) {
        return {};
    }
    text.resize(static_cast<std::size_t>(size - 1));
    return windows_text::ToUtf16(text);
}

}  // namespace

Language UserDefaultLanguage() {
    return LanguageOf(GetUserDefaultLangID());
}

Language SystemDefaultLanguage() {
    return LanguageOf(GetSystemDefaultLangID());
}

std::optional<LocalTime> ToLocalTime(std::int64_t fileTime) {
    SYSTEMTIME local;
    if (!ToLocalSystemTime(fileTime, local)) {
        return std::nullopt;
    }
    LocalTime result;
    result.year = local.wYear;
    result.month = local.wMonth;
    result.day = local.wDay;
    result.hour = local.wHour;
    result.minute = local.wMinute;
    result.second = local.wSecond;
    return result;
}

std::u16string FormatLongDate(std::int64_t fileTime, const std::string& localeName) {
    SYSTEMTIME local;
    if (!ToLocalSystemTime(fileTime, local)) {
        return {};
    }
    std::wstring name = SystemLocaleName(localeName);
    return Formatted([&](wchar_t* buffer, int size) {
        return GetDateFormatEx(name.c_str(), DATE_LONGDATE, &local, nullptr, buffer, size, nullptr);
    });
}

std::u16string FormatTime24(std::int64_t fileTime, const std::string& localeName) {
    SYSTEMTIME local;
    if (!ToLocalSystemTime(fileTime, local)) {
        return {};
    }
    std::wstring name = SystemLocaleName(localeName);
    return Formatted([&](wchar_t* buffer, int size) {
        return GetTimeFormatEx(name.c_str(), 0, &local, L"HH:mm", buffer, size);
    });
}

// The system keeps one name for each zone's standard and daylight time, in its own language,
// so `localeName` does not change them.
std::u16string TimeZoneLongName(std::int64_t fileTime, const std::string& /*localeName*/) {
    SYSTEMTIME utc;
    SYSTEMTIME local;
    TIME_ZONE_INFORMATION zone;
    if (!ToSystemTime(fileTime, utc) || !GetTimeZoneInformationForYear(utc.wYear, nullptr, &zone) ||
        !SystemTimeToTzSpecificLocalTime(&zone, &utc, &local)) {
        return {};
    }
    // Bias is UTC minus local time, in minutes; daylight time adds DaylightBias to it.
    std::int64_t bias = MinutesOf(utc) - MinutesOf(local);
    bool daylight = zone.DaylightDate.wMonth != 0 && zone.DaylightBias != 0 &&
                    bias == static_cast<std::int64_t>(zone.Bias) + zone.DaylightBias;
    return windows_text::ToUtf16(daylight ? zone.DaylightName : zone.StandardName);
}

ZonedTime LocalTimeWithOffset(std::time_t when) {
    ZonedTime zoned;
    if (localtime_s(&zoned.local, &when) != 0) {
        zoned.local = std::tm{};
        return zoned;
    }
    // _mkgmtime reads the local parts as if they were UTC; how far that is from the instant is
    // the offset.
    std::tm parts = zoned.local;
    zoned.offsetSeconds = static_cast<long>(_mkgmtime(&parts) - when);
    return zoned;
}

bool IsLetterOrDigit(char16_t c) {
    // Surrogate halves are no characters on their own.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return false;
    }
    const wchar_t character = c;
    WORD type = 0;
    return GetStringTypeW(CT_CTYPE1, &character, 1, &type) && (type & (C1_ALPHA | C1_DIGIT)) != 0;
}

// The system's own locale data is always at hand.
LocaleDataHold::LocaleDataHold() = default;
LocaleDataHold::~LocaleDataHold() = default;

}  // namespace locale_facts
