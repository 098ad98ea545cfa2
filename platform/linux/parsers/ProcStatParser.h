#pragma once

#include <ctime>
#include <optional>
#include <string_view>

// When the machine started, from the "btime" line of /proc/stat (seconds since the epoch).
std::optional<std::time_t> ParseBootTime(std::string_view procStat);
