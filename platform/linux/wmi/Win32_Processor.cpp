/*
 * Builds the Win32_Processor class with one instance per physical package. ReadProcessor parses
 * /proc/cpuinfo and reads the sysfs CPU topology, the machine architecture and the populated
 * processor structures of the SMBIOS table; GroupPackages then gathers the logical CPUs into
 * packages keyed by package number. Each package's facts come from three places: its first cpuinfo
 * block, the socket structure at the same position, and its first CPU's cpufreq files. Any value
 * that cannot be found stays empty. kProcessorProperties maps each fact to a typed property, and
 * LoadWin32_Processor hands the facts and that table to BuildClass.
 */
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/CpuInfoParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/CpuTopology.h"
#include "platform/linux/wmi/MachineArchitecture.h"
#include "platform/linux/wmi/SmbiosTable.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// One instance's values, where an empty optional becomes a null property; package is the package
// number, which DeviceID is built from.
struct ProcessorFacts {
    std::uint32_t package = 0;
    std::optional<std::string> name;
    std::optional<std::string> caption;
    std::optional<std::string> manufacturer;
    std::optional<std::uint16_t> architecture;
    std::optional<std::uint16_t> family;
    std::optional<std::string> socketDesignation;
    std::optional<std::uint16_t> level;
    std::optional<std::uint16_t> revision;
    std::optional<std::string> stepping;
    std::optional<std::string> processorId;
    std::optional<std::uint32_t> numberOfCores;
    std::optional<std::uint32_t> numberOfLogicalProcessors;
    std::optional<std::uint32_t> maxClockSpeed;
    std::optional<std::uint32_t> currentClockSpeed;
    std::optional<std::uint32_t> l2CacheSize;
    std::optional<std::uint32_t> l3CacheSize;
    std::optional<bool> virtualizationExtensions;
    std::optional<bool> secondLevelAddressTranslation;
};

// The CPUs of one package: their numbers, and their blocks of /proc/cpuinfo.
struct Package {
    // Logical CPU numbers in the order they were met; the count of this vector becomes
    // NumberOfLogicalProcessors.
    std::vector<std::uint32_t> cpus;
    // A set, so threads that share a core count it once: CPUs 0 and 4 both on core 0 give one
    // core.
    std::set<std::uint32_t> cores;
    // Points into the cpuinfo vector parsed in ReadProcessor, so it is only valid while that
    // vector lives.
    std::vector<const CpuInfoEntry*> cpuInfo;
};

// Offsets of the processor information structure (type 4).
constexpr std::uint8_t kProcessorInformationType = 4;
constexpr std::size_t kSocket = 0x04;
constexpr std::size_t kFamily = 0x06;
constexpr std::size_t kVersion = 0x10;
constexpr std::size_t kStatus = 0x18;
constexpr std::size_t kFamily2 = 0x28;
// Bit of the status byte that marks the socket as holding a processor; structures without it are
// skipped.
constexpr std::uint8_t kSocketPopulated = 0x40;
// Family byte value that sends the reader to the two-byte family field at kFamily2.
constexpr std::uint8_t kFamilySeeFamily2 = 0xFE;

// Matches the four-character 32-bit x86 names such as "i386" or "i686"; "ia64" fails because it
// does not end in "86".
bool IsX86_32(const std::string& arch) {
    return arch.size() == 4 && arch.starts_with('i') && arch.ends_with("86");
}

// Exact names are tested first, then prefixes, so "armv7l" takes the "arm" branch and "ppc64le"
// the "ppc" one; an unrecognised or unreadable machine string yields null.
std::optional<std::uint16_t> Architecture(const std::optional<std::string>& arch) {
    if (!arch)
        return std::nullopt;
    if (*arch == "x86_64")
        return 9;
    if (IsX86_32(*arch))
        return 0;
    if (*arch == "aarch64")
        return 12;
    if (arch->starts_with("arm"))
        return 5;
    if (arch->starts_with("ppc"))
        return 3;
    if (arch->starts_with("mips"))
        return 1;
    if (*arch == "ia64")
        return 6;
    return std::nullopt;
}

// "AMD64 Family 25 Model 1 Stepping 1", as Windows describes an x86 processor.
std::optional<std::string> Caption(const std::optional<std::string>& arch,
                                   const CpuInfoEntry& cpu) {
    // All three numbers are needed, and only x86 machines get a caption; other architectures
    // return null.
    if (!arch || !cpu.family || !cpu.model || !cpu.stepping) {
        return std::nullopt;
    }
    std::string kind;
    if (*arch == "x86_64") {
        // The vendor strings AuthenticAMD and HygonGenuine give "AMD64"; every other vendor,
        // including a missing one, gives "Intel64".
        bool amd = cpu.vendorId == "AuthenticAMD" || cpu.vendorId == "HygonGenuine";
        kind = amd ? "AMD64" : "Intel64";
    } else if (IsX86_32(*arch)) {
        kind = "x86";
    } else {
        return std::nullopt;
    }
    return kind + " Family " + std::to_string(*cpu.family) + " Model " +
           std::to_string(*cpu.model) + " Stepping " + std::to_string(*cpu.stepping);
}

// cpufreq reports kilohertz, truncated to megahertz: 3600000 becomes 3600. Without that file the
// first cpuinfo block's "cpu MHz" is rounded instead, e.g. 2399.998 to 2400, so max and current
// speed then get the same value.
std::optional<std::uint32_t> Megahertz(const SystemFiles& files, std::uint32_t cpu,
                                       const char* cpufreqFile,
                                       const std::vector<const CpuInfoEntry*>& cpuInfo) {
    std::string path = "/sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/cpufreq/";
    if (std::optional<std::uint32_t> kilohertz = ReadDecimal32(files, path + cpufreqFile)) {
        return *kilohertz / 1000;
    }
    if (!cpuInfo.empty() && cpuInfo.front()->megahertz) {
        return static_cast<std::uint32_t>(std::lround(*cpuInfo.front()->megahertz));
    }
    return std::nullopt;
}

// Adds up every cache of the given level reported for the package, so two 1024 KB L2 caches give
// 2048; with no matching cache the result stays null rather than 0.
std::optional<std::uint32_t> PackageCacheSize(const CpuTopology& topology, std::uint32_t package,
                                              std::uint32_t level) {
    std::optional<std::uint32_t> kilobytes;
    for (const CacheSummary& cache : topology.caches) {
        if (cache.package == package && cache.level == level) {
            kilobytes = kilobytes.value_or(0) + cache.kilobytes;
        }
    }
    return kilobytes;
}

// The processors' packages from sysfs, else from cpuinfo's "physical id", else one package.
std::map<std::uint32_t, Package> GroupPackages(const CpuTopology& topology,
                                               const std::vector<CpuInfoEntry>& cpuInfo) {
    // cpuinfo blocks keyed by their processor number, which every block is assumed to carry;
    // emplace keeps the first block if a number repeats.
    std::map<std::uint32_t, const CpuInfoEntry*> byNumber;
    for (const CpuInfoEntry& entry : cpuInfo) {
        byNumber.emplace(*entry.processor, &entry);
    }
    std::map<std::uint32_t, Package> packages;
    // The sysfs topology wins whenever it lists any CPU. A CPU without a cpuinfo block still
    // counts as a logical processor but adds no block.
    if (!topology.cpus.empty()) {
        for (const LogicalCpu& cpu : topology.cpus) {
            Package& package = packages[cpu.package];
            package.cpus.push_back(cpu.number);
            if (cpu.core) {
                package.cores.insert(*cpu.core);
            }
            if (auto entry = byNumber.find(cpu.number); entry != byNumber.end()) {
                package.cpuInfo.push_back(entry->second);
            }
        }
        return packages;
    }
    // Fallback: blocks without a physical id all land in package 0, so a machine that reports none
    // becomes one package.
    for (const CpuInfoEntry& entry : cpuInfo) {
        Package& package = packages[entry.physicalId.value_or(0)];
        package.cpus.push_back(*entry.processor);
        if (entry.coreId) {
            package.cores.insert(*entry.coreId);
        }
        package.cpuInfo.push_back(&entry);
    }
    return packages;
}

std::vector<ProcessorFacts> ReadProcessor(const SystemFiles& files) {
    // A missing /proc/cpuinfo parses as empty text; if sysfs lists no CPU either, there are no
    // packages and the class has no instances.
    std::vector<CpuInfoEntry> cpuInfo = ParseCpuInfo(files.ReadText("/proc/cpuinfo").value_or(""));
    CpuTopology topology = ReadCpuTopology(files);
    std::optional<std::string> arch = ReadMachineArchitecture(files);
    // Feature flags, then family, model and stepping of the processor this runs on.
    std::optional<std::string> processorId = files.Calls().ProcessorId();

    // The table's populated sockets, in order, stand for the packages in order.
    std::vector<SmbiosStructure> sockets;
    // Only type-4 structures with the populated bit are kept; a structure too short to have a
    // status byte is dropped.
    for (SmbiosStructure& structure : ReadSmbiosStructures(files)) {
        std::optional<std::uint8_t> status = structure.Byte(kStatus);
        if (structure.type == kProcessorInformationType && status && (*status & kSocketPopulated)) {
            sockets.push_back(std::move(structure));
        }
    }

    std::vector<ProcessorFacts> processors;
    // std::map visits packages in ascending number, and the n-th package takes the n-th kept
    // socket (processors.size() is n before the push); packages beyond the number of sockets get
    // none.
    for (const auto& [number, package] : GroupPackages(topology, cpuInfo)) {
        const SmbiosStructure* socket =
            processors.size() < sockets.size() ? &sockets[processors.size()] : nullptr;
        ProcessorFacts facts;
        facts.package = number;
        facts.architecture = Architecture(arch);
        facts.numberOfLogicalProcessors = static_cast<std::uint32_t>(package.cpus.size());
        // An empty core set means no core ids were known, so the count stays null rather than 0.
        if (!package.cores.empty()) {
            facts.numberOfCores = static_cast<std::uint32_t>(package.cores.size());
        }
        if (!package.cpuInfo.empty()) {
            // The package's first cpuinfo block stands for all of its CPUs.
            const CpuInfoEntry& cpu = *package.cpuInfo.front();
            facts.name = cpu.modelName;
            facts.caption = Caption(arch, cpu);
            facts.manufacturer = cpu.vendorId;
            if (cpu.family)
                facts.level = static_cast<std::uint16_t>(*cpu.family);
            if (cpu.model && cpu.stepping) {
                // Model in the high byte and stepping in the low byte: model 1, stepping 1 gives
                // 0x0101, i.e. 257.
                facts.revision = static_cast<std::uint16_t>((*cpu.model << 8) | *cpu.stepping);
            }
            if (cpu.stepping)
                facts.stepping = std::to_string(*cpu.stepping);
            // Without a flags line both values stay null. With one, either of the two flag names
            // sets each value to true, and neither sets it to false.
            if (cpu.flags) {
                facts.virtualizationExtensions = cpu.HasFlag("vmx") || cpu.HasFlag("svm");
                facts.secondLevelAddressTranslation = cpu.HasFlag("ept") || cpu.HasFlag("npt");
            }
        }
        if (socket) {
            // The SMBIOS version string only names the processor when cpuinfo gave no model name.
            if (!facts.name)
                facts.name = socket->String(kVersion);
            facts.socketDesignation = socket->String(kSocket);
            std::optional<std::uint8_t> family = socket->Byte(kFamily);
            // A family byte of 0xFE defers to the word at kFamily2; an absent byte compares
            // unequal and stays null.
            facts.family = family == kFamilySeeFamily2 ? socket->Word(kFamily2)
                                                       : std::optional<std::uint16_t>(family);
        }
        // The one identifier read for the processor this code runs on is given to every package.
        facts.processorId = processorId;
        // Each package was created when its first CPU was pushed, so cpus is never empty here.
        std::uint32_t firstCpu = package.cpus.front();
        facts.maxClockSpeed = Megahertz(files, firstCpu, "cpuinfo_max_freq", package.cpuInfo);
        facts.currentClockSpeed = Megahertz(files, firstCpu, "scaling_cur_freq", package.cpuInfo);
        facts.l2CacheSize = PackageCacheSize(topology, number, 2);
        facts.l3CacheSize = PackageCacheSize(topology, number, 3);
        processors.push_back(std::move(facts));
    }
    return processors;
}

// DeviceID is "CPU" plus the package number, e.g. CPU0. Description repeats the built caption
// rather than the name, and ProcessorType is the same constant for every instance.
constexpr PropertyDeclaration<ProcessorFacts> kProcessorProperties[] = {
    {u"DeviceID", win::CIM_STRING,
     [](const ProcessorFacts& f) { return Text("CPU" + std::to_string(f.package)); }},
    {u"Name", win::CIM_STRING, [](const ProcessorFacts& f) { return TextOrNull(f.name); }},
    {u"Caption", win::CIM_STRING, [](const ProcessorFacts& f) { return TextOrNull(f.caption); }},
    {u"Description", win::CIM_STRING,
     [](const ProcessorFacts& f) { return TextOrNull(f.caption); }},
    {u"Manufacturer", win::CIM_STRING,
     [](const ProcessorFacts& f) { return TextOrNull(f.manufacturer); }},
    {u"Architecture", win::CIM_UINT16,
     [](const ProcessorFacts& f) { return Uint16OrNull(f.architecture); }},
    {u"Family", win::CIM_UINT16, [](const ProcessorFacts& f) { return Uint16OrNull(f.family); }},
    {u"SocketDesignation", win::CIM_STRING,
     [](const ProcessorFacts& f) { return TextOrNull(f.socketDesignation); }},
    {u"Level", win::CIM_UINT16, [](const ProcessorFacts& f) { return Uint16OrNull(f.level); }},
    {u"Revision", win::CIM_UINT16,
     [](const ProcessorFacts& f) { return Uint16OrNull(f.revision); }},
    {u"Stepping", win::CIM_STRING, [](const ProcessorFacts& f) { return TextOrNull(f.stepping); }},
    {u"ProcessorId", win::CIM_STRING,
     [](const ProcessorFacts& f) { return TextOrNull(f.processorId); }},
    {u"ProcessorType", win::CIM_UINT16,
     [](const ProcessorFacts&) { return Uint16OrNull(3); }},  // Central Processor
    {u"NumberOfCores", win::CIM_UINT32,
     [](const ProcessorFacts& f) { return Uint32OrNull(f.numberOfCores); }},
    {u"NumberOfLogicalProcessors", win::CIM_UINT32,
     [](const ProcessorFacts& f) { return Uint32OrNull(f.numberOfLogicalProcessors); }},
    {u"MaxClockSpeed", win::CIM_UINT32,
     [](const ProcessorFacts& f) { return Uint32OrNull(f.maxClockSpeed); }},
    {u"CurrentClockSpeed", win::CIM_UINT32,
     [](const ProcessorFacts& f) { return Uint32OrNull(f.currentClockSpeed); }},
    {u"L2CacheSize", win::CIM_UINT32,
     [](const ProcessorFacts& f) { return Uint32OrNull(f.l2CacheSize); }},
    {u"L3CacheSize", win::CIM_UINT32,
     [](const ProcessorFacts& f) { return Uint32OrNull(f.l3CacheSize); }},
    {u"VMMonitorModeExtensions", win::CIM_BOOLEAN,
     [](const ProcessorFacts& f) { return BoolOrNull(f.virtualizationExtensions); }},
    {u"SecondLevelAddressTranslationExtensions", win::CIM_BOOLEAN,
     [](const ProcessorFacts& f) { return BoolOrNull(f.secondLevelAddressTranslation); }},
};

}  // namespace

WmiClass LoadWin32_Processor(const SystemFiles& files) {
    return BuildClass<ProcessorFacts>(ReadProcessor(files), kProcessorProperties);
}
