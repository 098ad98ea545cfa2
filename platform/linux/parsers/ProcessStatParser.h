#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The fields of /proc/<pid>/stat the process classes use. Times are in clock ticks.
struct ProcessStat {
    std::uint32_t processId = 0;
    std::string command;                // field 2, without its parentheses
    std::uint32_t parentProcessId = 0;  // field 4
    std::uint64_t userTicks = 0;        // field 14
    std::uint64_t kernelTicks = 0;      // field 15
    std::uint32_t threadCount = 0;      // field 20
    std::uint64_t startTicks = 0;       // field 22, after boot
};

// None when the text is cut short or a field is not a number.
std::optional<ProcessStat> ParseProcessStat(std::string_view text);
