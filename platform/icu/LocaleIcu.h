#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/locale/Locale.h"

// Local times, long dates and time-zone names with ICU's locale data: what the locale layer's
// functions of the same names answer, built into the locale module (LocaleIcuModule.h).
namespace icu_locale {

std::optional<locale_facts::LocalTime> ToLocalTime(std::int64_t fileTime);
std::u16string FormatLongDate(std::int64_t fileTime, const std::string& localeName);
std::u16string FormatTime24(std::int64_t fileTime, const std::string& localeName);
std::u16string TimeZoneLongName(std::int64_t fileTime, const std::string& localeName);

// Frees what ICU keeps between calls (its caches, the data it opened), before the module and
// ICU are unloaded. Only for a process in which nothing else uses ICU.
void ReleaseLocaleData();

}  // namespace icu_locale
