#include "platform/icu/LocaleIcu.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uclean.h>
#include <unicode/unistr.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string_view>

// Local time, long dates and time-zone names, with ICU's locale data. The local zone is worked
// out afresh on every call: the TZ variable may change while the program runs, and ICU's own
// default zone would keep the first one it saw.
namespace icu_locale {

using locale_facts::FileTimeToUnixSeconds;
using locale_facts::LocalTime;

namespace {

constexpr std::int64_t kTicksPerMillisecond = 10'000;
constexpr std::int64_t kMillisecondsFrom1601To1970 = 11'644'473'600'000;

std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if (value % divisor != 0 && value < 0) {
        --quotient;
    }
    return quotient;
}

UDate ToUDate(std::int64_t fileTime) {
    return static_cast<UDate>(FloorDiv(fileTime, kTicksPerMillisecond) -
                              kMillisecondsFrom1601To1970);
}

// The local zone at one instant: the zone itself, its offset from UTC then, and whether that
// offset includes daylight saving.
struct ZoneAt {
    std::unique_ptr<icu::TimeZone> zone;
    std::int64_t offsetMilliseconds = 0;
    bool daylight = false;
};

// Whether ICU has rules for the zone, rather than a placeholder for an id it did not know.
bool IcuKnowsZone(const icu::TimeZone& zone) {
    icu::UnicodeString id;
    zone.getID(id);
    icu::UnicodeString canonical;
    UBool isSystemId = false;
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone::getCanonicalID(id, canonical, isSystemId, status);
    return U_SUCCESS(status) && isSystemId;
}

// The zone named by TZ ("Europe/Berlin", ":Europe/Berlin", a path into the zoneinfo tree), or
// the host's zone when TZ is unset. Null when ICU has no rules for it.
std::unique_ptr<icu::TimeZone> IcuLocalZone() {
    std::unique_ptr<icu::TimeZone> zone;
    if (const char* tz = std::getenv("TZ"); tz != nullptr) {
        std::string_view id = tz;
        if (id.starts_with(':')) {
            id.remove_prefix(1);
        }
        if (id.starts_with('/')) {
            constexpr std::string_view kZoneInfo = "zoneinfo/";
            const auto at = id.rfind(kZoneInfo);
            id = at == std::string_view::npos ? std::string_view{}
                                              : id.substr(at + kZoneInfo.size());
        }
        // The C library reads an empty TZ as UTC.
        if (tz[0] == '\0') {
            id = "UTC";
        }
        zone.reset(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(
            icu::StringPiece(id.data(), static_cast<std::int32_t>(id.size())))));
    } else {
        zone.reset(icu::TimeZone::detectHostTimeZone());
    }
    if (zone == nullptr || !IcuKnowsZone(*zone)) {
        return nullptr;
    }
    return zone;
}

// For a TZ that ICU cannot read (a POSIX rule such as "CET-1CEST,M3.5.0,M10.5.0/3"), the C
// library's offset at the instant, as a fixed zone: right for that instant, which is all the
// callers ask about.
ZoneAt LibcZoneAt(std::int64_t unixSeconds) {
    ZoneAt result;
    tzset();
    const std::time_t instant = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    if (localtime_r(&instant, &parts) != nullptr) {
        result.offsetMilliseconds = static_cast<std::int64_t>(parts.tm_gmtoff) * 1000;
        result.daylight = parts.tm_isdst > 0;
    }
    result.zone = std::make_unique<icu::SimpleTimeZone>(
        static_cast<std::int32_t>(result.offsetMilliseconds), icu::UnicodeString(u"Local"));
    return result;
}

ZoneAt LocalZoneAt(std::int64_t fileTime) {
    if (auto zone = IcuLocalZone()) {
        std::int32_t rawOffset = 0;
        std::int32_t daylightOffset = 0;
        UErrorCode status = U_ZERO_ERROR;
        zone->getOffset(ToUDate(fileTime), false, rawOffset, daylightOffset, status);
        if (U_SUCCESS(status)) {
            ZoneAt result;
            result.zone = std::move(zone);
            result.offsetMilliseconds = std::int64_t{rawOffset} + daylightOffset;
            result.daylight = daylightOffset != 0;
            return result;
        }
    }
    return LibcZoneAt(FileTimeToUnixSeconds(fileTime));
}

std::u16string ToU16String(const icu::UnicodeString& text) {
    if (text.isBogus()) {
        return {};
    }
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

}  // namespace

std::optional<LocalTime> ToLocalTime(std::int64_t fileTime) {
    try {
        const ZoneAt local = LocalZoneAt(fileTime);
        const std::int64_t localSeconds =
            FileTimeToUnixSeconds(fileTime) + FloorDiv(local.offsetMilliseconds, 1000);
        const std::int64_t days = FloorDiv(localSeconds, 86'400);
        const std::int64_t secondOfDay = localSeconds - days * 86'400;

        // Proleptic Gregorian, as FILETIME is, back to 1601 and beyond.
        const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{days}}};
        if (!date.ok()) {
            return std::nullopt;
        }
        LocalTime result;
        result.year = static_cast<int>(date.year());
        result.month = static_cast<int>(static_cast<unsigned>(date.month()));
        result.day = static_cast<int>(static_cast<unsigned>(date.day()));
        result.hour = static_cast<int>(secondOfDay / 3600);
        result.minute = static_cast<int>(secondOfDay / 60 % 60);
        result.second = static_cast<int>(secondOfDay % 60);
        return result;
    } catch (...) {
        return std::nullopt;
    }
}

std::u16string FormatLongDate(std::int64_t fileTime, const std::string& localeName) {
    try {
        std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(
            icu::DateFormat::kLong, icu::Locale(localeName.c_str())));
        if (format == nullptr) {
            return {};
        }
        format->adoptTimeZone(LocalZoneAt(fileTime).zone.release());
        icu::UnicodeString text;
        format->format(ToUDate(fileTime), text);
        return ToU16String(text);
    } catch (...) {
        return {};
    }
}

std::u16string FormatTime24(std::int64_t fileTime, const std::string& localeName) {
    try {
        UErrorCode status = U_ZERO_ERROR;
        icu::SimpleDateFormat format(icu::UnicodeString(u"HH:mm"), icu::Locale(localeName.c_str()),
                                     status);
        if (U_FAILURE(status)) {
            return {};
        }
        format.adoptTimeZone(LocalZoneAt(fileTime).zone.release());
        icu::UnicodeString text;
        format.format(ToUDate(fileTime), text);
        return ToU16String(text);
    } catch (...) {
        return {};
    }
}

std::u16string TimeZoneLongName(std::int64_t fileTime, const std::string& localeName) {
    try {
        const ZoneAt local = LocalZoneAt(fileTime);
        icu::UnicodeString name;
        local.zone->getDisplayName(local.daylight, icu::TimeZone::LONG,
                                   icu::Locale(localeName.c_str()), name);
        return ToU16String(name);
    } catch (...) {
        return {};
    }
}

void ReleaseLocaleData() {
    u_cleanup();
}

}  // namespace icu_locale
