/*
 * Builds the processor view from sysfs. It lists each online CPU with its package and core, then
 * reads each CPU's caches. A cache shared by several CPUs is read only through the lowest-numbered
 * of them, and sizes are then summed per package, level and type. When sysfs gives no usable
 * cache, the per-core cache sizes in /proc/cpuinfo are summed per package instead, for AMD and
 * Hygon entries only.
 */
#include "platform/linux/wmi/CpuTopology.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "base/FileAccess.h"
#include "base/NumberText.h"
#include "platform/linux/parsers/CpuListParser.h"
#include "platform/linux/wmi/SysfsValues.h"

namespace linux_wmi {

namespace {

const std::string kCpuFolder = "/sys/devices/system/cpu";

std::optional<std::uint32_t> CpuNumber(std::string_view name) {
    if (!name.starts_with("cpu")) {
        return std::nullopt;
    }
    // Only the text after "cpu" is parsed as the number: "cpu12" gives 12.
    return ParseNumber<std::uint32_t>(name.substr(3));
}

// "32K" as written in cache/index*/size.
std::optional<std::uint32_t> Kilobytes(const std::optional<std::string>& size) {
    // "32K" gives 32. A size without a trailing 'K' gives none, so that index is skipped.
    if (!size || !size->ends_with('K')) {
        return std::nullopt;
    }
    return ParseNumber<std::uint32_t>(std::string_view(*size).substr(0, size->size() - 1));
}

// The caches under one CPU that no earlier CPU has listed as shared with it.
void ReadCaches(const SystemFiles& files, const LogicalCpu& cpu,
                std::map<std::string, std::set<std::uint32_t>>& coveredByIndex,
                std::vector<CpuCacheIndex>& indexes) {
    std::string cacheFolder = kCpuFolder + "/cpu" + std::to_string(cpu.number) + "/cache";
    for (const std::string& index : files.List(cacheFolder)) {
        if (!index.starts_with("index")) {
            continue;
        }
        // For each index name, this set holds the CPUs already covered by a cache listed under
        // that name. indexN of one CPU is matched only against indexN of other CPUs.
        std::set<std::uint32_t>& covered = coveredByIndex[index];
        // This CPU was named as a sharer of an earlier CPU's cache at this index, so that cache
        // was counted then.
        if (covered.contains(cpu.number)) {
            continue;
        }
        std::string folder = file_access::JoinPath(cacheFolder, index);
        std::optional<std::uint32_t> level = ReadDecimal32(files, folder + "/level");
        std::optional<std::string> type = ReadTrimmed(files, folder + "/type");
        std::optional<std::uint32_t> kilobytes = Kilobytes(ReadTrimmed(files, folder + "/size"));
        std::optional<std::string> shared = ReadTrimmed(files, folder + "/shared_cpu_list");
        // An index missing its level, type or size is skipped and not marked as covered, so a
        // later CPU may still report it.
        if (!level || !type || !kilobytes) {
            continue;
        }
        // Without a shared list, the cache counts as this CPU's own. For example, cpu0's index2
        // with list "0-3" marks CPUs 0 to 3, so cpu1 to cpu3 skip their index2.
        std::string sharedList = shared.value_or(std::to_string(cpu.number));
        if (std::optional<std::vector<std::uint32_t>> sharers = ParseCpuList(sharedList)) {
            covered.insert(sharers->begin(), sharers->end());
        }
        // The CPU itself is covered even when its list fails to parse.
        covered.insert(cpu.number);
        indexes.push_back(CpuCacheIndex{cpu.package, *level, *type, *kilobytes, sharedList,
                                        ReadDecimal32(files, folder + "/ways_of_associativity"),
                                        ReadDecimal32(files, folder + "/coherency_line_size")});
    }
}

}  // namespace

CpuTopology ReadCpuTopology(const SystemFiles& files) {
    CpuTopology topology;
    for (const std::string& name : files.List(kCpuFolder)) {
        std::optional<std::uint32_t> number = CpuNumber(name);
        if (!number) {
            continue;
        }
        // Offline processors have no topology folder; they are not counted, as Windows counts
        // only running processors.
        std::string folder = kCpuFolder + "/" + name + "/topology";
        std::optional<std::uint32_t> package =
            ReadDecimal32(files, folder + "/physical_package_id");
        if (!package) {
            continue;
        }
        topology.cpus.push_back(
            LogicalCpu{*number, *package, ReadDecimal32(files, folder + "/core_id")});
    }
    // Sorting by number makes the lowest-numbered sharer the one whose caches are read, whatever
    // order List gives.
    std::sort(topology.cpus.begin(), topology.cpus.end(),
              [](const LogicalCpu& a, const LogicalCpu& b) { return a.number < b.number; });

    std::map<std::string, std::set<std::uint32_t>> coveredByIndex;
    std::vector<CpuCacheIndex> indexes;
    for (const LogicalCpu& cpu : topology.cpus) {
        ReadCaches(files, cpu, coveredByIndex, indexes);
    }
    // cpuinfo is used only when no index gave a level, type and size.
    topology.caches = SummariseCaches(indexes);
    if (topology.caches.empty()) {
        // A missing /proc/cpuinfo is parsed as empty text and gives no caches.
        topology.caches = CpuInfoCaches(topology.cpus,
                                        ParseCpuInfo(files.ReadText("/proc/cpuinfo").value_or("")));
    }
    return topology;
}

std::vector<CacheSummary> CpuInfoCaches(const std::vector<LogicalCpu>& cpus,
                                        const std::vector<CpuInfoEntry>& cpuInfo) {
    // Maps each online CPU to its package, so cpuinfo entries for CPUs sysfs did not list can be
    // dropped.
    std::map<std::uint32_t, std::uint32_t> packageOf;
    for (const LogicalCpu& cpu : cpus) {
        packageOf.emplace(cpu.number, cpu.package);
    }
    std::map<std::uint32_t, CacheSummary> summaries;
    std::set<std::pair<std::uint32_t, std::uint32_t>> countedCores;
    for (const CpuInfoEntry& entry : cpuInfo) {
        // Only these vendors are counted from cpuinfo. Entries without a cache size or processor
        // number are skipped too.
        bool perCore = entry.vendorId == "AuthenticAMD" || entry.vendorId == "HygonGenuine";
        if (!perCore || !entry.cacheKilobytes || !entry.processor) {
            continue;
        }
        // The cpuinfo physical id, defaulting to 0, is used only when sysfs listed no CPUs.
        // Otherwise the sysfs package wins.
        std::uint32_t package = entry.physicalId.value_or(0);
        if (!cpus.empty()) {
            auto known = packageOf.find(*entry.processor);
            if (known == packageOf.end()) {
                continue;  // offline
            }
            package = known->second;
        }
        // Threads of one core share its cache; without core numbers each processor is a core.
        if (!countedCores.emplace(package, entry.coreId.value_or(*entry.processor)).second) {
            continue;
        }
        auto at =
            summaries.try_emplace(package, CacheSummary{package, 2, "Unified", 0, {}, {}}).first;
        at->second.kilobytes += *entry.cacheKilobytes;
    }
    std::vector<CacheSummary> result;
    // Map order returns the packages in ascending order.
    for (auto& [package, summary] : summaries) {
        result.push_back(std::move(summary));
    }
    return result;
}

std::vector<CacheSummary> SummariseCaches(const std::vector<CpuCacheIndex>& indexes) {
    using Key = std::tuple<std::uint32_t, std::uint32_t, std::string>;
    std::map<Key, CacheSummary> summaries;
    // One cache is counted once per package, level, type and sharer list. Two indexes with the
    // same list add their size only once, whichever CPU they came from.
    std::set<std::tuple<std::uint32_t, std::uint32_t, std::string, std::string>> counted;
    for (const CpuCacheIndex& index : indexes) {
        if (!counted.emplace(index.package, index.level, index.type, index.sharedCpuList).second) {
            continue;
        }
        Key key{index.package, index.level, index.type};
        // Ways and line size come from the first index seen for the key. Later indexes only add to
        // the kilobytes.
        auto at = summaries
                      .try_emplace(key, CacheSummary{index.package, index.level, index.type, 0,
                                                     index.ways, index.lineSize})
                      .first;
        // Two level-2 "Unified" caches in package 0, "0-1" and "2-3" at 1024 KB each, give one
        // summary of 2048 KB.
        at->second.kilobytes += index.kilobytes;
    }
    std::vector<CacheSummary> result;
    // The results come out sorted by package, then level, then type.
    for (auto& [key, summary] : summaries) {
        result.push_back(std::move(summary));
    }
    return result;
}

}  // namespace linux_wmi
