/*
 * Finds the first "btime" line of /proc/stat and turns the number after it into a time. A missing
 * line, a value that is not a number, or a value of zero or less gives none.
 */
#include "platform/linux/parsers/ProcStatParser.h"

#include <algorithm>
#include <cstdint>

#include "base/NumberText.h"
#include "base/TextSplit.h"

std::optional<std::time_t> ParseBootTime(std::string_view procStat) {
    for (std::string_view line : TextLines(procStat)) {
        if (!line.starts_with("btime "))
            continue;

        std::string_view value = line.substr(6);
        // Drops the blanks before the number. min keeps remove_prefix in range when the rest is
        // all blanks, because find_first_not_of then gives npos.
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        std::optional<std::int64_t> seconds = TakeNumber<std::int64_t>(value);
        if (!seconds || *seconds <= 0) {
            return std::nullopt;
        }
        return static_cast<std::time_t>(*seconds);
    }
    return std::nullopt;
}
