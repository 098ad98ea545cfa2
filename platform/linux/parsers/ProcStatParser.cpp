#include "platform/linux/parsers/ProcStatParser.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

std::optional<std::time_t> ParseBootTime(std::string_view procStat) {
    while (!procStat.empty()) {
        std::size_t end = procStat.find('\n');
        std::string_view line = procStat.substr(0, end);
        procStat.remove_prefix(end == std::string_view::npos ? procStat.size() : end + 1);
        if (!line.starts_with("btime "))
            continue;

        std::string_view value = line.substr(6);
        value.remove_prefix(std::min(value.find_first_not_of(' '), value.size()));
        std::int64_t seconds = 0;
        auto [stop, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc() || stop == value.data() || seconds <= 0) {
            return std::nullopt;
        }
        return static_cast<std::time_t>(seconds);
    }
    return std::nullopt;
}
