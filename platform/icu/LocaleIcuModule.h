#pragma once

#include <unicode/uvernum.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/locale/Locale.h"

// The module that holds ICU and its locale data. ICU's libraries and data come to several
// megabytes of pages, which the program takes only for the calls that need them: a scan shows
// one time and one zone name at its start, and ends without them.

// What the module offers the program.
struct LocaleIcuModuleEntries {
    std::optional<locale_facts::LocalTime> (*toLocalTime)(std::int64_t fileTime);
    std::u16string (*formatLongDate)(std::int64_t fileTime, const std::string& localeName);
    std::u16string (*formatTime24)(std::int64_t fileTime, const std::string& localeName);
    std::u16string (*timeZoneLongName)(std::int64_t fileTime, const std::string& localeName);
    void (*releaseLocaleData)();
};

// The module's file, beside the program.
inline constexpr char kLocaleIcuModuleFile[] = "quorvane-icu.so";
// The function `const LocaleIcuModuleEntries* ()` the module exports. Its number changes with
// the table, so that a module of another build is refused rather than called wrongly.
inline constexpr char kLocaleIcuModuleEntry[] = "QuorvaneIcuModule1";
// ICU's common library, by the name it is loaded under: another part of the process (the
// desktop's toolkit and web view) may have it loaded already.
inline constexpr char kIcuCommonLibrary[] = "libicuuc.so." U_ICU_VERSION_SHORT;
