#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One logical processor's block of /proc/cpuinfo (the fields the classes use; x86 names).
struct CpuInfoEntry {
    std::optional<std::uint32_t> processor;
    std::optional<std::string> vendorId;
    std::optional<std::string> modelName;
    std::optional<std::uint32_t> family;
    std::optional<std::uint32_t> model;
    std::optional<std::uint32_t> stepping;
    std::optional<double> megahertz;
    std::optional<std::uint32_t> physicalId;
    std::optional<std::uint32_t> coreId;
    // "cache size", "512 KB": the cache the kernel names for this processor (on AMD its L2).
    std::optional<std::uint32_t> cacheKilobytes;
    // None when the block has no "flags" line (other architectures).
    std::optional<std::vector<std::string>> flags;

    bool HasFlag(std::string_view flag) const;
};

// The blocks in file order; blocks are separated by blank lines. A block without a processor
// number (the machine lines some architectures add at the end) is left out.
std::vector<CpuInfoEntry> ParseCpuInfo(std::string_view text);
