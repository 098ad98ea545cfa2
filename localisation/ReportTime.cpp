/*
 * Builds the report's time stamp in two forms, raw and displayed, and formats instants for the UI
 * language. English uses a fixed month-name format; other languages use the locale's long date and
 * 24-hour time. Either form is followed by a time-zone label made from the zone's long name in the
 * system's language.
 */
#include "localisation/ReportTime.h"

#include <cstdio>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/locale/Locale.h"

std::u16string RawTimestamp(std::int64_t fileTime) {
    auto bits = static_cast<std::uint64_t>(fileTime);
    // The halves are reinterpreted as signed values: a fileTime of 0x00000001FFFFFFFF gives high 1
    // and low -1, so the result is "1 -1".
    auto high = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
    auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", high, low);
    return AsciiToUtf16(text);
}

void FormatReportTimestamp(std::u16string& display, std::u16string& raw) {
    std::int64_t now = locale_facts::CurrentFileTime();
    raw = RawTimestamp(now);
    display = FormatDisplayTime(now);
}

std::u16string FormatEnglishTime(const EnglishTimeParts& time) {
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (time.month < 1 || time.month > 12) {
        return {};
    }
    // Converts to 12-hour time: hour 0 gives 12 AM, 12 gives 12 PM, and 13 gives 1 PM.
    int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
    char text[64];
    std::snprintf(text, sizeof text, "%s %02d, %d %02d:%02d %s", kMonths[time.month - 1], time.day,
                  time.year, hour12, time.minute, time.hour < 12 ? "AM" : "PM");
    return AsciiToUtf16(text);
}

std::u16string FormatDisplayTime(std::int64_t fileTime) {
    // The local time, the long date and the zone's name come from one load of the locale data.
    locale_facts::LocaleDataHold localeData;
    std::u16string shown;
    std::uint16_t language = GetUiLanguage();
    // Only English exactly uses the fixed format; every other UI language takes its locale name
    // from GetUiLanguage.
    if (language == kUiEnglish) {
        std::optional<locale_facts::LocalTime> local = locale_facts::ToLocalTime(fileTime);
        if (!local) {
            return {};
        }
        shown =
            FormatEnglishTime({local->year, local->month, local->day, local->hour, local->minute});
    } else {
        std::string localeName = locale_facts::LocaleNameForUiLanguage(language);
        std::u16string date = locale_facts::FormatLongDate(fileTime, localeName);
        std::u16string time = locale_facts::FormatTime24(fileTime, localeName);
        if (date.empty() || time.empty()) {
            return {};
        }
        shown = date + u" " + time;
    }
    // On the English path an empty result means a month outside 1 to 12.
    if (shown.empty()) {
        return {};
    }
    return shown + u" " + TimeZoneLabel(fileTime);
}

std::u16string TimeZoneInitials(const std::u16string& name) {
    std::u16string initials;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // A character is kept only when it follows a blank and is not a blank itself, so a run of
        // blanks counts once: "Central  European Time" gives "CET".
        if (i == 0 || (name[i - 1] == u' ' && name[i] != u' ')) {
            initials.push_back(name[i]);
        }
    }
    return initials;
}

std::u16string TimeZoneLabel() {
    return TimeZoneLabel(locale_facts::CurrentFileTime());
}

std::u16string TimeZoneLabel(std::int64_t fileTime) {
    locale_facts::Language system = locale_facts::SystemDefaultLanguage();
    return TimeZoneLabelFor(fileTime, system.id, system.localeName);
}

std::u16string TimeZoneLabelFor(std::int64_t fileTime, std::uint16_t systemLanguage,
                                const std::string& systemLocaleName) {
    std::u16string name = locale_facts::TimeZoneLongName(fileTime, systemLocaleName);
    // The comparison is with the exact identifiers, so any other Chinese or Japanese identifier
    // still gets initials.
    if (systemLanguage == kUiJapanese || systemLanguage == kUiChineseSimplified) {
        return name;
    }
    return TimeZoneInitials(name);
}
