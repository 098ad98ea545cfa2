/*
 * Reads the "key: value" lines of /proc/<pid>/status and keeps the name and the two memory sizes.
 * Lines without a colon and unknown keys are skipped. A key seen again overwrites the earlier
 * value.
 */
#include "platform/linux/parsers/ProcessStatusParser.h"

#include "base/NumberText.h"
#include "base/TextSplit.h"

namespace {

// "   1234 kB" -> 1234.
std::optional<std::uint64_t> Kilobytes(std::string_view value) {
    // Blanks and tabs before the number are dropped. TakeNumber then reads only the leading
    // number, so the " kB" after it is left unread.
    value = TrimStart(value, kSpaceAndTab);
    return TakeNumber<std::uint64_t>(value);
}

}  // namespace

ProcessStatus ParseProcessStatus(std::string_view text) {
    ProcessStatus status;
    for (std::string_view line : TextLines(text)) {
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        // The key is everything before the first colon. The value keeps the tab that follows the
        // colon, and the branches below deal with it.
        std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        if (key == "Name") {
            // The name follows one tab and may itself begin with blanks.
            status.name = std::string(value.starts_with('\t') ? value.substr(1) : value);
        } else if (key == "VmRSS") {
            // Kernel threads have no VmRSS or VmHWM line, so these stay none rather than zero.
            status.residentKb = Kilobytes(value);
        } else if (key == "VmHWM") {
            status.peakResidentKb = Kilobytes(value);
        }
    }
    return status;
}
