/*
 * Checks and converts two firmware values the kernel shows as text: a release date becomes a CIM
 * datetime, and a release becomes two byte-sized numbers.
 */
#include "platform/linux/parsers/BiosValueParser.h"

#include <cstdio>

#include "base/NumberText.h"
#include "base/TextTrim.h"

namespace {

// The month must already lie in 1..12; 1900 is not a leap year, 2000 is.
unsigned DaysInMonth(unsigned year, unsigned month) {
    constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<std::string> ParseBiosDate(std::string_view text) {
    text = TrimBlanks(text);
    std::size_t firstSlash = text.find('/');
    std::size_t secondSlash =
        firstSlash == std::string_view::npos ? firstSlash : text.find('/', firstSlash + 1);
    if (secondSlash == std::string_view::npos) {
        return std::nullopt;
    }
    unsigned month = 0;
    unsigned day = 0;
    unsigned year = 0;
    std::string_view yearText = text.substr(secondSlash + 1);
    // The year must be written with two or four digits, so "3/7/123" is rejected.
    if (!ParseNumber(text.substr(0, firstSlash), month) ||
        !ParseNumber(text.substr(firstSlash + 1, secondSlash - firstSlash - 1), day) ||
        !ParseNumber(yearText, year) || (yearText.size() != 2 && yearText.size() != 4)) {
        return std::nullopt;
    }
    if (yearText.size() == 2) {
        year += 1900;
    }
    // "02/29/00" becomes 1900, which is not a leap year, so it gives none.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) {
        return std::nullopt;
    }
    char cim[48];
    // "3/7/2019" gives "20190307000000.000000+000".
    std::snprintf(cim, sizeof cim, "%04u%02u%02u000000.000000+000", year, month, day);
    return std::string(cim);
}

std::optional<BiosRelease> ParseBiosRelease(std::string_view text) {
    text = TrimBlanks(text);
    std::size_t dot = text.find('.');
    unsigned major = 0;
    unsigned minor = 0;
    // Each part must fit a byte: "2.7" passes, while "2.256" and "2" give none.
    if (dot == std::string_view::npos || !ParseNumber(text.substr(0, dot), major) ||
        !ParseNumber(text.substr(dot + 1), minor) || major > 255 || minor > 255) {
        return std::nullopt;
    }
    return BiosRelease{static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor)};
}
