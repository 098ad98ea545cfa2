#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/SystemFiles.h"
#include "platform/linux/parsers/CpuInfoParser.h"

// How the online logical processors sit in packages and cores, and the caches they share, as
// /sys/devices/system/cpu tells it. Used by the processor, cache and computer-system classes.
namespace linux_wmi {

struct LogicalCpu {
    std::uint32_t number = 0;
    std::uint32_t package = 0;
    std::optional<std::uint32_t> core;
};

// One cache of one CPU (cpuN/cache/indexM).
struct CpuCacheIndex {
    std::uint32_t package = 0;
    std::uint32_t level = 0;
    std::string type;  // "Data", "Instruction", "Unified"
    std::uint32_t kilobytes = 0;
    std::string sharedCpuList;  // the CPUs that share this very cache, "0-1"
    std::optional<std::uint32_t> ways;
    std::optional<std::uint32_t> lineSize;
};

// All caches of one level and type in one package, with their sizes added up.
struct CacheSummary {
    std::uint32_t package = 0;
    std::uint32_t level = 0;
    std::string type;
    std::uint32_t kilobytes = 0;
    std::optional<std::uint32_t> ways;
    std::optional<std::uint32_t> lineSize;
};

struct CpuTopology {
    std::vector<LogicalCpu> cpus;  // ascending by number; empty without the topology files
    // By package, level, then type; without the cache folders, the second-level caches that
    // /proc/cpuinfo gives (CpuInfoCaches).
    std::vector<CacheSummary> caches;
};

CpuTopology ReadCpuTopology(const SystemFiles& files);

// Each cache counted once however many CPUs list it (a cache appears under every CPU in its
// shared list), summed per package, level and type.
std::vector<CacheSummary> SummariseCaches(const std::vector<CpuCacheIndex>& indexes);

// The second-level caches of each package from cpuinfo's "cache size", for machines whose kernel
// lists no cache folders. Only AMD's and Hygon's figure is the core's own second-level cache
// (other makers' may be the last level, shared): it is counted once per core of the package.
// Packages are the topology's where it lists the processor, else cpuinfo's "physical id".
std::vector<CacheSummary> CpuInfoCaches(const std::vector<LogicalCpu>& cpus,
                                        const std::vector<CpuInfoEntry>& cpuInfo);

}  // namespace linux_wmi
