/*
 * Turns locale text into Windows-style facts and converts clock values. A POSIX locale name is
 * normalised and given a Windows language identifier by looking its language up in
 * kPrimaryLanguages and its territory in kTerritoryVariants. A shell-style configuration file
 * yields the locale it assigns, and a few UI language identifiers map back to locale names. The
 * remaining functions convert between FILETIME ticks of 100 ns since 1601 and Unix seconds. The
 * parsing functions catch every exception and return an empty result instead.
 */
#include "platform/locale/Locale.h"

#include <chrono>

#include "base/TextCompare.h"
#include "base/TextSplit.h"
#include "base/TextTrim.h"

// The parts that need neither the environment nor ICU: language identifiers, locale files and
// FILETIME arithmetic.
namespace locale_facts {
namespace {

// What Windows itself reports for a locale it has no identifier for. Its primary-language bits
// are those of no real language, so no UI language ever matches it.
constexpr std::uint16_t kNoWindowsIdentifier = 0x1000;

// One row per language code. primary fills the identifier's low ten bits, and defaultSublanguage
// is used for an absent or unknown territory.
struct PrimaryLanguage {
    std::string_view language;  // ISO 639 code, lower case
    std::uint16_t primary;
    std::uint16_t defaultSublanguage;  // used when the territory has no entry below
};

// Chinese without a territory means Simplified, Spanish means the modern sort of Spain, and
// Nynorsk and Irish have no sublanguage 1.
constexpr PrimaryLanguage kPrimaryLanguages[] = {
    {"ar", 0x01, 1}, {"bg", 0x02, 1}, {"ca", 0x03, 1}, {"zh", 0x04, 2}, {"cs", 0x05, 1},
    {"da", 0x06, 1}, {"de", 0x07, 1}, {"el", 0x08, 1}, {"en", 0x09, 1}, {"es", 0x0A, 3},
    {"fi", 0x0B, 1}, {"fr", 0x0C, 1}, {"he", 0x0D, 1}, {"hu", 0x0E, 1}, {"is", 0x0F, 1},
    {"it", 0x10, 1}, {"ja", 0x11, 1}, {"ko", 0x12, 1}, {"nl", 0x13, 1}, {"nb", 0x14, 1},
    {"no", 0x14, 1}, {"nn", 0x14, 2}, {"pl", 0x15, 1}, {"pt", 0x16, 1}, {"rm", 0x17, 1},
    {"ro", 0x18, 1}, {"ru", 0x19, 1}, {"hr", 0x1A, 1}, {"sk", 0x1B, 1}, {"sq", 0x1C, 1},
    {"sv", 0x1D, 1}, {"th", 0x1E, 1}, {"tr", 0x1F, 1}, {"ur", 0x20, 1}, {"id", 0x21, 1},
    {"uk", 0x22, 1}, {"be", 0x23, 1}, {"sl", 0x24, 1}, {"et", 0x25, 1}, {"lv", 0x26, 1},
    {"lt", 0x27, 1}, {"fa", 0x29, 1}, {"vi", 0x2A, 1}, {"hy", 0x2B, 1}, {"eu", 0x2D, 1},
    {"mk", 0x2F, 1}, {"af", 0x36, 1}, {"ka", 0x37, 1}, {"fo", 0x38, 1}, {"hi", 0x39, 1},
    {"mt", 0x3A, 1}, {"ga", 0x3C, 2}, {"ms", 0x3E, 1}, {"kk", 0x3F, 1}, {"sw", 0x41, 1},
    {"bn", 0x45, 1}, {"pa", 0x46, 1}, {"gu", 0x47, 1}, {"ta", 0x49, 1}, {"te", 0x4A, 1},
    {"kn", 0x4B, 1}, {"ml", 0x4C, 1}, {"mr", 0x4E, 1}, {"cy", 0x52, 1}, {"gl", 0x56, 1},
};

// Overrides the default sublanguage of a language in one territory; territory must equal the
// normalised region exactly, including the three-digit "419".
struct TerritoryVariant {
    std::string_view language;
    std::string_view territory;  // upper case
    std::uint16_t sublanguage;
};

// Searched in order, and the first row with the same language and territory wins.
constexpr TerritoryVariant kTerritoryVariants[] = {
    {"ar", "SA", 1},  {"ar", "IQ", 2},   {"ar", "EG", 3},  {"ar", "LY", 4},  {"ar", "DZ", 5},
    {"ar", "MA", 6},  {"ar", "TN", 7},   {"ar", "OM", 8},  {"ar", "YE", 9},  {"ar", "SY", 10},
    {"ar", "JO", 11}, {"ar", "LB", 12},  {"ar", "KW", 13}, {"ar", "AE", 14}, {"ar", "BH", 15},
    {"ar", "QA", 16}, {"zh", "TW", 1},   {"zh", "CN", 2},  {"zh", "HK", 3},  {"zh", "SG", 4},
    {"zh", "MO", 5},  {"de", "DE", 1},   {"de", "CH", 2},  {"de", "AT", 3},  {"de", "LU", 4},
    {"de", "LI", 5},  {"en", "US", 1},   {"en", "GB", 2},  {"en", "AU", 3},  {"en", "CA", 4},
    {"en", "NZ", 5},  {"en", "IE", 6},   {"en", "ZA", 7},  {"en", "JM", 8},  {"en", "BZ", 10},
    {"en", "TT", 11}, {"en", "ZW", 12},  {"en", "PH", 13}, {"en", "IN", 16}, {"en", "MY", 17},
    {"en", "SG", 18}, {"es", "ES", 3},   {"es", "MX", 2},  {"es", "GT", 4},  {"es", "CR", 5},
    {"es", "PA", 6},  {"es", "DO", 7},   {"es", "VE", 8},  {"es", "CO", 9},  {"es", "PE", 10},
    {"es", "AR", 11}, {"es", "EC", 12},  {"es", "CL", 13}, {"es", "UY", 14}, {"es", "PY", 15},
    {"es", "BO", 16}, {"es", "SV", 17},  {"es", "HN", 18}, {"es", "NI", 19}, {"es", "PR", 20},
    {"es", "US", 21}, {"es", "419", 22}, {"fr", "FR", 1},  {"fr", "BE", 2},  {"fr", "CA", 3},
    {"fr", "CH", 4},  {"fr", "LU", 5},   {"fr", "MC", 6},  {"it", "IT", 1},  {"it", "CH", 2},
    {"nl", "NL", 1},  {"nl", "BE", 2},   {"pt", "BR", 1},  {"pt", "PT", 2},  {"ro", "RO", 1},
    {"ro", "MD", 2},  {"ru", "RU", 1},   {"ru", "MD", 2},  {"sv", "SE", 1},  {"sv", "FI", 2},
    {"ms", "MY", 1},  {"ms", "BN", 2},   {"ur", "PK", 1},  {"ur", "IN", 2},  {"bn", "IN", 1},
    {"bn", "BD", 2},  {"hr", "HR", 1},   {"hr", "BA", 4},
};

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns true for empty text, so callers check the length first.
bool AllOf(std::string_view text, bool (*test)(char)) {
    for (char c : text) {
        if (!test(c)) {
            return false;
        }
    }
    return true;
}

// The value of a shell-style assignment: quoted up to the closing quote, else up to the first
// blank (anything after it is a comment or another command).
std::string_view AssignedValue(std::string_view text) {
    // No escapes are handled: the first matching quote ends the value, and an opening quote that
    // is never closed keeps the rest of the text.
    if (!text.empty() && (text.front() == '"' || text.front() == '\'')) {
        const char quote = text.front();
        text.remove_prefix(1);
        const auto close = text.find(quote);
        return close == std::string_view::npos ? text : text.substr(0, close);
    }
    const auto blank = text.find_first_of(" \t");
    return blank == std::string_view::npos ? text : text.substr(0, blank);
}

// Rounds toward negative infinity where / truncates toward zero: -15000000 / 10000000 is -1, but
// FloorDiv gives -2.
std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    std::int64_t quotient = value / divisor;
    if (value % divisor != 0 && value < 0) {
        --quotient;
    }
    return quotient;
}

constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;

}  // namespace

Language LanguageFromPosixName(std::string_view posixName) {
    try {
        // The codeset and modifier ("de_CH.UTF-8@euro") say nothing about the language.
        std::string_view name = posixName.substr(0, posixName.find_first_of(".@"));
        // Both _ and - separate language from territory, so "pt_BR" and "pt-BR" are read the same
        // way.
        const auto separator = name.find_first_of("_-");
        const std::string_view languagePart = name.substr(0, separator);
        const std::string_view territoryPart =
            separator == std::string_view::npos ? std::string_view{} : name.substr(separator + 1);

        // "C", "POSIX" and anything that is not a language code are the untranslated program.
        if (languagePart.size() < 2 || languagePart.size() > 3 ||
            !AllOf(languagePart, IsAsciiLetter)) {
            // "C" is too short and "POSIX" too long, so both get a default Language, as do names
            // with non-letters such as "en1".
            return Language{};
        }
        std::string language;
        for (char c : languagePart) {
            language += FoldAsciiLetter(c);
        }
        std::string territory;
        // Only two letters or three digits count as a region. Anything else, such as a four-letter
        // script, is dropped, so "sr_Latn" is named just "sr".
        const bool territoryIsRegion =
            (territoryPart.size() == 2 && AllOf(territoryPart, IsAsciiLetter)) ||
            (territoryPart.size() == 3 && AllOf(territoryPart, IsAsciiDigit));
        if (territoryIsRegion) {
            for (char c : territoryPart) {
                territory += UpperAsciiLetter(c);
            }
        }

        Language result;
        result.localeName = territory.empty() ? language : language + "_" + territory;
        // Stays 0x1000 when the language is not in kPrimaryLanguages.
        result.id = kNoWindowsIdentifier;
        for (const auto& entry : kPrimaryLanguages) {
            if (entry.language != language) {
                continue;
            }
            std::uint16_t sublanguage = entry.defaultSublanguage;
            for (const auto& variant : kTerritoryVariants) {
                if (variant.language == language && variant.territory == territory) {
                    sublanguage = variant.sublanguage;
                    break;
                }
            }
            // The sublanguage sits above the ten primary bits. "de_CH" gives 0x07 | 2<<10 = 0x0807
            // (2055); "en" alone uses the default 1 and gives 0x0409 (1033).
            result.id = static_cast<std::uint16_t>(entry.primary | (sublanguage << 10));
            break;
        }
        return result;
    } catch (...) {
        // Any exception while building the strings also yields the default Language.
        return Language{};
    }
}

// lcAll, lcMessages and lang are views into configText, so the chosen one is copied into a
// std::string before it is returned.
std::optional<std::string> LocaleNameFromConfig(std::string_view configText) {
    try {
        // Later assignments replace earlier ones, as when the file is sourced. LC_ALL overrides
        // everything and LC_MESSAGES decides the language of messages, so both beat LANG.
        std::string_view lcAll;
        std::string_view lcMessages;
        std::string_view lang;
        for (std::string_view untrimmed : TextLines(configText)) {
            std::string_view line = TrimBlanks(untrimmed);

            // Blank lines and comment lines carry no assignment.
            if (line.empty() || line.front() == '#') {
                continue;
            }
            // The seven characters of "export " or "export\t" are dropped, so "export LANG=de_DE"
            // reads like "LANG=de_DE".
            if (line.starts_with("export ") || line.starts_with("export\t")) {
                line = TrimBlanks(line.substr(7));
            }
            const auto equals = line.find('=');
            if (equals == std::string_view::npos) {
                continue;
            }
            const std::string_view key = TrimBlanks(line.substr(0, equals));
            // Key and value are trimmed and the value unquoted: LANG="de_DE.UTF-8" # x gives
            // de_DE.UTF-8.
            const std::string_view value = AssignedValue(TrimBlanks(line.substr(equals + 1)));
            if (key == "LC_ALL") {
                lcAll = value;
            } else if (key == "LC_MESSAGES") {
                lcMessages = value;
            } else if (key == "LANG") {
                lang = value;
            }
        }
        // An empty assignment such as LC_ALL= counts as unset and lets the next variable decide.
        for (std::string_view chosen : {lcAll, lcMessages, lang}) {
            if (!chosen.empty()) {
                return std::string(chosen);
            }
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Only five identifiers have their own locale name; any other, including 1033, gets en_US.
std::string LocaleNameForUiLanguage(std::uint16_t uiLanguage) {
    switch (uiLanguage) {
        case 1031:
            return "de_DE";
        case 1036:
            return "fr_FR";
        case 1041:
            return "ja_JP";
        case 2052:
            return "zh_CN";
        case 3082:
            return "es_ES";
        default:
            return "en_US";
    }
}

// Whole 100 ns ticks since 1970, floored from the clock's finer resolution, then shifted by the
// seconds between 1601 and 1970.
std::int64_t CurrentFileTime() {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, kTicksPerSecond>>;
    const auto sinceUnixEpoch =
        std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
    return sinceUnixEpoch.count() + kSecondsFrom1601To1970 * kTicksPerSecond;
}

// Whole seconds are floored, so a FILETIME half a second before the Unix epoch gives -1, not 0.
std::int64_t FileTimeToUnixSeconds(std::int64_t fileTime) {
    // Dividing first keeps the subtraction clear of overflow at either end of the range.
    return FloorDiv(fileTime, kTicksPerSecond) - kSecondsFrom1601To1970;
}

}  // namespace locale_facts
