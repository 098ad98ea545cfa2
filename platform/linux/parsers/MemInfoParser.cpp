/*
 * Reads "Name:   value" lines into a map keyed by the text before the colon. A name that repeats
 * keeps its last value.
 */
#include "platform/linux/parsers/MemInfoParser.h"

#include "base/NumberText.h"
#include "base/TextSplit.h"

std::map<std::string, std::uint64_t, std::less<>> ParseMemInfo(std::string_view text) {
    std::map<std::string, std::uint64_t, std::less<>> values;
    for (std::string_view line : TextLines(text)) {
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            continue;
        }
        std::string_view rest = line.substr(colon + 1);
        // Only blanks are skipped, so "MemTotal:       24683572 kB" leaves "24683572 kB", and
        // TakeNumber reads the number from its start.
        std::size_t digits = rest.find_first_not_of(' ');
        if (digits == std::string_view::npos) {
            continue;
        }
        rest.remove_prefix(digits);
        if (std::optional<std::uint64_t> number = TakeNumber<std::uint64_t>(rest)) {
            values.insert_or_assign(std::string(line.substr(0, colon)), *number);
        }
    }
    return values;
}
