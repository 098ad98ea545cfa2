#pragma once

#include <cstdint>
#include <string>

// The report's time stamp and the way times are shown in the UI language.

// Now, as shown (display) and as stored in the report's DateTime (raw: "%d %d" of the UTC
// FILETIME's high and low 32 bits, each a signed decimal).
void FormatReportTimestamp(std::u16string& display, std::u16string& raw);

// The raw form of a FILETIME.
std::u16string RawTimestamp(std::int64_t fileTime);

// An instant shown in local time in the UI language, with the time-zone label: English as
// "Jun 12, 2009 09:35 AM PDT", other languages as their long date, one blank and "HH:mm".
// Empty when the instant cannot be shown.
std::u16string FormatDisplayTime(std::int64_t fileTime);

// The label of the local time zone at that instant (now when not given): the initials of its
// long name in the system's language ("Pacific Standard Time" gives "PST"), or the whole
// name when the system's language is Japanese or Chinese (Simplified).
std::u16string TimeZoneLabel();
std::u16string TimeZoneLabel(std::int64_t fileTime);
// The same for a given system language (a Windows language identifier and its locale name).
std::u16string TimeZoneLabelFor(std::int64_t fileTime, std::uint16_t systemLanguage,
                                const std::string& systemLocaleName);

// The first character of a name and every character that directly follows a run of blanks.
std::u16string TimeZoneInitials(const std::u16string& name);

// The English display form "%b %d, %Y %I:%M %p" of a local time, whatever the C library's
// locale says.
struct EnglishTimeParts {
    int year;
    int month;  // 1 to 12
    int day;
    int hour;  // 0 to 23
    int minute;
};
std::u16string FormatEnglishTime(const EnglishTimeParts& time);
