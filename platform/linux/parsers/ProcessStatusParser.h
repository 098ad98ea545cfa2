#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The lines of /proc/<pid>/status the process classes use. Kernel threads have no memory lines.
struct ProcessStatus {
    std::optional<std::string> name;              // "Name:", the command, cut to 15 bytes
    std::optional<std::uint64_t> residentKb;      // "VmRSS:"
    std::optional<std::uint64_t> peakResidentKb;  // "VmHWM:"
};

ProcessStatus ParseProcessStatus(std::string_view text);
