#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "files/ProgramVersion.h"
#include "resources/ResourceModule.h"

// The texts the main window and the About box fill in, and how the status line is written.
namespace desktop {

// The status line's font: Verdana for an English UI, the dialog font otherwise (it has the
// other scripts), 13 pixels high, black, normal weight, right-aligned.
struct StatusLineFont {
    std::string face;
    int height = 13;
    bool rightAligned = true;
};
StatusLineFont StatusLineFontFor(std::uint16_t uiLanguage);

// The name under which the help file of the UI language is written to the temporary folder;
// English for a language the program does not have.
std::string HelpFileName(std::uint16_t uiLanguage);

// The status line: string 175 in `language` (0: the UI language), English "Date generated %s",
// filled with the report's display time.
std::u16string StatusLineText(const ResourceModule& resources, std::u16string_view displayTime,
                              std::uint16_t language = 0);

// A string of decimal digits with "," between groups of three counted from the right
// ("16777216" gives "16,777,216").
std::u16string GroupDigits(std::u16string_view digits);

// The About box's memory line: its template text ("Physical memory available to Windows: %s
// KB") filled with the total physical memory in KiB, digits grouped; with nothing in place of
// the number when the memory cannot be read.
std::u16string AboutMemoryLine(std::u16string_view templateText,
                               std::optional<std::uint64_t> totalPhysicalBytes);

// The About box's version line: its template text ("%s (Full)") filled with
// "major.minor.hotfix.build", or with nothing when the version cannot be read.
std::u16string AboutVersionLine(std::u16string_view templateText,
                                const std::optional<ProgramVersion>& version);

}  // namespace desktop
