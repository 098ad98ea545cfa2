/*
 * Builds the status line, the help file name and the About box lines from the UI language, the
 * string resources and the machine or version facts read beforehand.
 */
#include "app/desktop/WindowTexts.h"

#include "base/TextEncoding.h"
#include "base/TextFormat.h"
#include "localisation/Localisation.h"
#include "resources/StringIds.h"

namespace desktop {

StatusLineFont StatusLineFontFor(std::uint16_t uiLanguage) {
    StatusLineFont font;
    // Only the face depends on the language; height and alignment keep their defaults.
    font.face = uiLanguage == kUiEnglish ? "Verdana" : "MS Shell Dlg";
    return font;
}

std::string HelpFileName(std::uint16_t uiLanguage) {
    // Any value without its own case, 0 included, falls to the English name.
    switch (uiLanguage) {
        case kUiFrench:
            return "QVSHelpFre.chm";
        case kUiGerman:
            return "QVSHelpGer.chm";
        case kUiJapanese:
            return "QVSHelpJap.chm";
        case kUiSpanish:
            return "QVSHelpSpa.chm";
        case kUiChineseSimplified:
            return "QVSHelpChi.chm";
        default:
            return "QVSHelpEng.chm";
    }
}

std::u16string StatusLineText(const ResourceModule& resources, std::u16string_view displayTime,
                              std::uint16_t language) {
    return FillIn(LoadLocalisedString(resources, string_id::kDateGenerated, language),
                  {displayTime});
}

std::u16string GroupDigits(std::u16string_view digits) {
    std::u16string grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit that has a multiple of three digits after it: "1234567"
        // gets one at i 1 and i 4, giving "1,234,567". Empty input gives empty output.
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += u',';
        }
        grouped += digits[i];
    }
    return grouped;
}

std::u16string AboutMemoryLine(std::u16string_view templateText,
                               std::optional<std::uint64_t> totalPhysicalBytes) {
    // Counted in 64 bits: a 32-bit count of KiB would turn negative from 2 TiB.
    std::u16string kibibytes;
    if (totalPhysicalBytes) {
        // Division truncates to whole KiB: 17179869184 bytes give 16777216, shown as "16,777,216".
        // Without a value the placeholder is filled with an empty string.
        kibibytes = GroupDigits(AsciiToUtf16(std::to_string(*totalPhysicalBytes / 1024)));
    }
    return FillIn(templateText, {kibibytes});
}

std::u16string AboutVersionLine(std::u16string_view templateText,
                                const std::optional<ProgramVersion>& version) {
    return FillIn(templateText, {version ? FormatVersionNumber(*version) : std::u16string()});
}

}  // namespace desktop
