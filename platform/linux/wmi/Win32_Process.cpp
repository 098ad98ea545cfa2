#include <ctime>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/CommandLineParser.h"
#include "platform/linux/parsers/ProcStatParser.h"
#include "platform/linux/parsers/ProcessStatParser.h"
#include "platform/linux/parsers/ProcessStatusParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/OperatingSystemIdentity.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// What every process repeats: the system's name and version, and the clock its times count in.
struct SystemContext {
    std::optional<std::string> osName;
    std::optional<std::string> windowsVersion;
    std::optional<std::time_t> bootTime;
    std::uint64_t ticksPerSecond = 100;
};

struct ProcessFacts {
    const SystemContext* system = nullptr;
    ProcessStat stat;
    ProcessStatus status;
    std::optional<std::string> executablePath;
    std::optional<std::string> commandLine;
    std::string firstArgument;  // as the program was started, or as it rewrote it
    std::optional<std::uint32_t> handleCount;
};

// The kernel keeps a program's name in 16 bytes, its end included.
constexpr std::size_t kShortNameLength = 15;

// Open descriptors; none when they cannot be listed (another user's need the right to trace
// the process).
std::optional<std::uint32_t> HandleCount(const SystemFiles& files, const std::string& folder) {
    std::optional<std::size_t> count = files.CountOpenDescriptors(folder);
    if (!count || *count > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*count);
}

// Each process's folder is read once, so the class grows with the number of processes only.
// A process that ends while it is read is left out.
std::vector<ProcessFacts> ReadProcesses(const SystemFiles& files, const SystemContext& system) {
    std::vector<ProcessFacts> processes;
    for (const std::string& entry : files.List("/proc")) {
        if (entry.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::string folder = "/proc/" + entry;
        std::optional<std::string> statText = files.ReadText(folder + "/stat");
        std::optional<ProcessStat> stat = statText ? ParseProcessStat(*statText) : std::nullopt;
        std::optional<std::string> statusText = files.ReadText(folder + "/status");
        if (!stat || !statusText)
            continue;

        ProcessFacts facts;
        facts.system = &system;
        facts.stat = std::move(*stat);
        facts.status = ParseProcessStatus(*statusText);
        facts.executablePath = files.ReadLink(folder + "/exe");
        if (std::optional<std::string> cmdline = files.ReadText(folder + "/cmdline")) {
            facts.commandLine = FormatCommandLine(*cmdline);
            facts.firstArgument = cmdline->substr(0, cmdline->find('\0'));
        }
        facts.handleCount = HandleCount(files, folder);
        processes.push_back(std::move(facts));
    }
    return processes;
}

// The program's file name; kernel threads and processes whose program cannot be looked at
// (another user's) are known by the name the kernel keeps for them. That name is cut to 15
// bytes: a name of that length that begins the first argument's file name is taken whole from
// there (a name shorter than that was not cut, and the first argument may have been rewritten).
std::optional<std::string> ProcessName(const ProcessFacts& facts) {
    if (facts.executablePath) {
        std::string name = LastPart(*facts.executablePath);
        constexpr std::string_view kDeleted = " (deleted)";
        if (name.ends_with(kDeleted)) {
            name.resize(name.size() - kDeleted.size());
        }
        return name;
    }
    if (facts.status.name && facts.status.name->size() == kShortNameLength) {
        std::string started = LastPart(facts.firstArgument);
        if (started.size() > kShortNameLength && started.starts_with(*facts.status.name)) {
            return started;
        }
    }
    return facts.status.name;
}

std::optional<std::time_t> CreationDate(const ProcessFacts& facts) {
    if (!facts.system->bootTime) {
        return std::nullopt;
    }
    return *facts.system->bootTime +
           static_cast<std::time_t>(facts.stat.startTicks / facts.system->ticksPerSecond);
}

// Clock ticks as Windows counts processor time: in units of 100 nanoseconds.
std::uint64_t HundredNanoseconds(const ProcessFacts& facts, std::uint64_t ticks) {
    return ticks / facts.system->ticksPerSecond * 10'000'000 +
           ticks % facts.system->ticksPerSecond * 10'000'000 / facts.system->ticksPerSecond;
}

std::optional<std::uint64_t> WorkingSetBytes(const ProcessFacts& facts) {
    if (!facts.status.residentKb) {
        return std::nullopt;
    }
    return *facts.status.residentKb * 1024;
}

std::optional<std::uint32_t> PeakWorkingSetKb(const ProcessFacts& facts) {
    if (!facts.status.peakResidentKb ||
        *facts.status.peakResidentKb > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*facts.status.peakResidentKb);
}

using Facts = ProcessFacts;

constexpr PropertyDeclaration<Facts> kProcessProperties[] = {
    {u"ProcessId", win::CIM_UINT32, [](const Facts& f) { return Uint32OrNull(f.stat.processId); }},
    {u"Handle", win::CIM_STRING,
     [](const Facts& f) { return Text(std::to_string(f.stat.processId)); }},
    {u"ParentProcessId", win::CIM_UINT32,
     [](const Facts& f) { return Uint32OrNull(f.stat.parentProcessId); }},
    {u"Name", win::CIM_STRING, [](const Facts& f) { return TextOrNull(ProcessName(f)); }},
    {u"Caption", win::CIM_STRING, [](const Facts& f) { return TextOrNull(ProcessName(f)); }},
    {u"Description", win::CIM_STRING, [](const Facts& f) { return TextOrNull(ProcessName(f)); }},
    {u"ExecutablePath", win::CIM_STRING,
     [](const Facts& f) { return TextOrNull(f.executablePath); }},
    {u"CommandLine", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.commandLine); }},
    {u"ThreadCount", win::CIM_UINT32,
     [](const Facts& f) { return Uint32OrNull(f.stat.threadCount); }},
    {u"WorkingSetSize", win::CIM_UINT64,
     [](const Facts& f) { return Uint64OrNull(WorkingSetBytes(f)); }},
    {u"PeakWorkingSetSize", win::CIM_UINT32,
     [](const Facts& f) { return Uint32OrNull(PeakWorkingSetKb(f)); }},
    {u"CreationDate", win::CIM_DATETIME,
     [](const Facts& f) { return DateTimeOrNull(CreationDate(f)); }},
    {u"UserModeTime", win::CIM_UINT64,
     [](const Facts& f) { return Uint64OrNull(HundredNanoseconds(f, f.stat.userTicks)); }},
    {u"KernelModeTime", win::CIM_UINT64,
     [](const Facts& f) { return Uint64OrNull(HundredNanoseconds(f, f.stat.kernelTicks)); }},
    {u"HandleCount", win::CIM_UINT32, [](const Facts& f) { return Uint32OrNull(f.handleCount); }},
    {u"OSName", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.system->osName); }},
    {u"WindowsVersion", win::CIM_STRING,
     [](const Facts& f) { return TextOrNull(f.system->windowsVersion); }},
};

}  // namespace

WmiClass LoadWin32_Process(const SystemFiles& files) {
    SystemContext system;
    OperatingSystemIdentity identity = ReadOperatingSystemIdentity(files);
    system.osName = identity.name;
    system.windowsVersion = identity.kernelRelease;
    if (std::optional<std::string> stat = files.ReadText("/proc/stat")) {
        system.bootTime = ParseBootTime(*stat);
    }
    if (std::optional<std::uint64_t> ticks = files.Calls().ClockTicksPerSecond();
        ticks && *ticks > 0) {
        system.ticksPerSecond = *ticks;
    }
    return BuildClass<Facts>(ReadProcesses(files, system), kProcessProperties);
}
