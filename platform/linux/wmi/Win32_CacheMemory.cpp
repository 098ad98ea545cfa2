/*
 * Lists processor caches for the Win32_CacheMemory class. ReadCacheMemory first decodes every
 * SMBIOS cache information structure (type 7) through ReadFromSmbios and CacheKilobytes. Only when
 * that yields no records does it fall back to ReadFromTopology. That path builds records from the
 * cache summaries of ReadCpuTopology and converts their type text and way count with CacheType and
 * Associativity. In both paths records are numbered from 0 in order, and that number forms the
 * DeviceID "Cache Memory <n>"; only the topology path fills LineSize.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/CpuTopology.h"
#include "platform/linux/wmi/SmbiosTable.h"

using namespace linux_wmi;

namespace {

struct CacheMemoryFacts {
    // Position of the record in its list, used only to build DeviceID.
    std::uint32_t number = 0;
    std::string purpose;
    std::optional<std::uint16_t> level;
    std::optional<std::uint32_t> installedSize;  // KB
    std::optional<std::uint32_t> maxCacheSize;   // KB
    std::optional<std::uint16_t> cacheType;
    std::optional<std::uint16_t> associativity;
    std::optional<std::uint32_t> lineSize;
    std::optional<std::uint16_t> location;
};

// Levels of the class: 3 Primary, 4 Secondary, 5 Tertiary; 1 Other beyond.
std::uint16_t ClassLevel(std::uint32_t cacheLevel) {
    // For example L2 maps to 4 (Secondary), while L4 or a level of 0 maps to 1 (Other).
    return cacheLevel >= 1 && cacheLevel <= 3 ? static_cast<std::uint16_t>(cacheLevel + 2) : 1;
}

std::string LevelName(std::uint32_t cacheLevel) {
    return "L" + std::to_string(cacheLevel) + " Cache";
}

// Offsets of the cache information structure (type 7).
constexpr std::uint8_t kCacheInformationType = 7;
constexpr std::size_t kSocketDesignation = 0x04;
constexpr std::size_t kConfiguration = 0x05;
constexpr std::size_t kMaximumSize = 0x07;
constexpr std::size_t kInstalledSize = 0x09;
constexpr std::size_t kSystemCacheType = 0x11;
constexpr std::size_t kAssociativity = 0x12;
constexpr std::size_t kMaximumSize2 = 0x13;
constexpr std::size_t kInstalledSize2 = 0x17;

// Sizes in KB: the top bit selects 64 KB units; a full 15-bit value points to the 32-bit field
// of larger caches, whose top bit does the same.
std::optional<std::uint32_t> CacheKilobytes(const SmbiosStructure& cache, std::size_t offset,
                                            std::size_t offset2) {
    std::optional<std::uint16_t> size = cache.Word(offset);
    if (!size) {
        return std::nullopt;
    }
    // A 15-bit value of all ones, 0x7FFF or 0xFFFF, means the size lives in the 32-bit field. If
    // that field cannot be read, the 16-bit value itself is decoded below.
    if ((*size & 0x7FFF) == 0x7FFF) {
        if (std::optional<std::uint32_t> size2 = cache.Dword(offset2)) {
            std::uint32_t units = *size2 & 0x7FFFFFFFu;
            return (*size2 & 0x80000000u) ? units * 64 : units;
        }
    }
    std::uint32_t units = *size & 0x7FFFu;
    // For example 0x8010 has the top bit set, so 16 units of 64 KB give 1024 KB, while 0x0100
    // gives 256 KB.
    return (*size & 0x8000) ? units * 64 : units;
}

// The firmware's table describes each cache as Windows shows it.
std::vector<CacheMemoryFacts> ReadFromSmbios(const SystemFiles& files) {
    std::vector<CacheMemoryFacts> caches;
    for (const SmbiosStructure& cache : ReadSmbiosStructures(files)) {
        if (cache.type != kCacheInformationType) {
            continue;
        }
        CacheMemoryFacts facts;
        // Numbering follows the count of caches kept so far, so it stays consecutive even when
        // other structure types come between cache structures.
        facts.number = static_cast<std::uint32_t>(caches.size());
        std::optional<std::uint16_t> configuration = cache.Word(kConfiguration);
        std::optional<std::uint32_t> cacheLevel;
        if (configuration) {
            // Bits 0-2 hold the level minus one and bits 5-6 the location: configuration 0x0141
            // gives level 2 (class value 4) and location 2.
            cacheLevel = (*configuration & 0x7u) + 1;
            facts.level = ClassLevel(*cacheLevel);
            facts.location = static_cast<std::uint16_t>((*configuration >> 5) & 0x3u);
        }
        // The socket designation string wins. Without it the name is built from the level, as "L2
        // Cache", or is "Cache Memory" when the configuration word was unreadable.
        facts.purpose = cache.String(kSocketDesignation)
                            .value_or(cacheLevel ? LevelName(*cacheLevel) : "Cache Memory");
        facts.maxCacheSize = CacheKilobytes(cache, kMaximumSize, kMaximumSize2);
        facts.installedSize = CacheKilobytes(cache, kInstalledSize, kInstalledSize2);
        // The table's cache types and associativities are the class's values.
        if (std::optional<std::uint8_t> type = cache.Byte(kSystemCacheType)) {
            facts.cacheType = *type;
        }
        if (std::optional<std::uint8_t> ways = cache.Byte(kAssociativity)) {
            facts.associativity = *ways;
        }
        caches.push_back(std::move(facts));
    }
    return caches;
}

// Maps the topology's type text to the class's values; any other text, including empty text, gives
// 2.
std::uint16_t CacheType(const std::string& type) {
    if (type == "Instruction")
        return 3;
    if (type == "Data")
        return 4;
    if (type == "Unified")
        return 5;
    return 2;  // Unknown
}

std::optional<std::uint16_t> Associativity(const std::optional<std::uint32_t>& ways) {
    if (!ways) {
        return std::nullopt;
    }
    struct WaysEntry {
        std::uint32_t ways;
        std::uint16_t value;
    };
    // Pairs of way count and class value, searched by way count, so their order does not matter.
    // For example 12 ways give 9, and 6 ways, which are not listed, give 1.
    constexpr WaysEntry kValues[] = {{1, 3},   {2, 4},   {4, 5},   {8, 7},   {16, 8}, {12, 9},
                                     {24, 10}, {32, 11}, {48, 12}, {64, 13}, {20, 14}};
    for (const WaysEntry& entry : kValues) {
        if (entry.ways == *ways) {
            return entry.value;
        }
    }
    return 1;  // Other
}

// Without the table (it needs root), one instance per level and type of each package.
std::vector<CacheMemoryFacts> ReadFromTopology(const SystemFiles& files) {
    std::vector<CacheMemoryFacts> caches;
    for (const CacheSummary& summary : ReadCpuTopology(files).caches) {
        CacheMemoryFacts facts;
        facts.number = static_cast<std::uint32_t>(caches.size());
        facts.purpose = LevelName(summary.level);
        facts.level = ClassLevel(summary.level);
        // The topology gives a single size, so installed and maximum size are reported as the same
        // value.
        facts.installedSize = summary.kilobytes;
        facts.maxCacheSize = summary.kilobytes;
        facts.cacheType = CacheType(summary.type);
        facts.associativity = Associativity(summary.ways);
        facts.lineSize = summary.lineSize;
        facts.location = 0;  // Internal: caches listed per CPU sit in the processor
        caches.push_back(std::move(facts));
    }
    return caches;
}

std::vector<CacheMemoryFacts> ReadCacheMemory(const SystemFiles& files) {
    std::vector<CacheMemoryFacts> caches = ReadFromSmbios(files);
    // The fallback runs whenever SMBIOS produced no cache records, whether the table had no type 7
    // structures or yielded nothing at all.
    if (caches.empty()) {
        caches = ReadFromTopology(files);
    }
    return caches;
}

constexpr PropertyDeclaration<CacheMemoryFacts> kCacheMemoryProperties[] = {
    {u"DeviceID", win::CIM_STRING,
     [](const CacheMemoryFacts& f) { return Text("Cache Memory " + std::to_string(f.number)); }},
    {u"Purpose", win::CIM_STRING, [](const CacheMemoryFacts& f) { return Text(f.purpose); }},
    {u"Name", win::CIM_STRING, [](const CacheMemoryFacts& f) { return Text(f.purpose); }},
    {u"Caption", win::CIM_STRING, [](const CacheMemoryFacts& f) { return Text(f.purpose); }},
    {u"Level", win::CIM_UINT16, [](const CacheMemoryFacts& f) { return Uint16OrNull(f.level); }},
    {u"InstalledSize", win::CIM_UINT32,
     [](const CacheMemoryFacts& f) { return Uint32OrNull(f.installedSize); }},
    {u"MaxCacheSize", win::CIM_UINT32,
     [](const CacheMemoryFacts& f) { return Uint32OrNull(f.maxCacheSize); }},
    {u"CacheType", win::CIM_UINT16,
     [](const CacheMemoryFacts& f) { return Uint16OrNull(f.cacheType); }},
    {u"Associativity", win::CIM_UINT16,
     [](const CacheMemoryFacts& f) { return Uint16OrNull(f.associativity); }},
    {u"LineSize", win::CIM_UINT32,
     [](const CacheMemoryFacts& f) { return Uint32OrNull(f.lineSize); }},
    {u"Location", win::CIM_UINT16,
     [](const CacheMemoryFacts& f) { return Uint16OrNull(f.location); }},
};

}  // namespace

WmiClass LoadWin32_CacheMemory(const SystemFiles& files) {
    return BuildClass<CacheMemoryFacts>(ReadCacheMemory(files), kCacheMemoryProperties);
}
