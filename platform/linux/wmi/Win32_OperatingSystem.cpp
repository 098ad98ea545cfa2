/*
 * Builds the single operating system instance. ReadOperatingSystem gathers the distribution
 * identity and a build number (Debian's version file, else the identity's version id). It also
 * takes the machine id as serial number, the word width of the machine architecture, the boot time
 * from /proc/stat, an install date from file timestamps, memory figures from /proc/meminfo, and
 * the numbers of processes and logged-in users. The property table maps these facts, giving fixed
 * values for OS type, product type and directories, and null for fields that have no source here.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <utmpx.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/MemInfoParser.h"
#include "platform/linux/parsers/ProcStatParser.h"
#include "platform/linux/parsers/UtmpParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/MachineArchitecture.h"
#include "platform/linux/wmi/OperatingSystemIdentity.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

struct OperatingSystemFacts {
    OperatingSystemIdentity identity;
    std::optional<std::string> buildNumber;
    std::optional<std::string> serialNumber;
    std::optional<std::string> architecture;  // "64-bit"
    std::string computerName;
    // Empty, giving a null LastBootUpTime, when /proc/stat cannot be read or parsed.
    std::optional<std::time_t> lastBootUpTime;
    // Always set: it is the clock at the moment the facts are read, not a value from any file.
    std::time_t localDateTime = 0;
    std::optional<std::time_t> installDate;
    // Sizes in kilobytes.
    std::optional<std::uint64_t> totalMemory;
    std::optional<std::uint64_t> freeMemory;
    std::optional<std::uint64_t> totalSwap;
    std::optional<std::uint64_t> freeSwap;
    std::optional<std::uint32_t> processes;
    std::optional<std::uint32_t> users;
};

// OSType and ProductType values.
constexpr std::uint16_t kLinux = 36;
constexpr std::uint32_t kWorkStation = 1;

std::optional<std::string> ArchitectureWidth(const std::optional<std::string>& machine) {
    if (!machine) {
        return std::nullopt;
    }
    // x86_64, aarch64, ppc64le, riscv64, loongarch64 ... and s390x are the 64-bit ones.
    bool wide = machine->find("64") != std::string::npos || *machine == "s390x";
    return wide ? "64-bit" : "32-bit";
}

// When the root file system was made, else when the machine's identity was first written
// (systemd writes /etc/machine-id on first boot); file systems without a birth time give 0.
std::optional<std::time_t> InstallDate(const SystemFiles& files) {
    // The birth time is requested explicitly. stx_mask shows whether the file system actually
    // supplied it, and a zero time is rejected like a missing one.
    struct statx root {};
    if (statx(AT_FDCWD, files.Resolve("/").c_str(), 0, STATX_BTIME, &root) == 0 &&
        (root.stx_mask & STATX_BTIME) != 0 && root.stx_btime.tv_sec > 0) {
        return static_cast<std::time_t>(root.stx_btime.tv_sec);
    }
    struct stat identity {};
    // Falls back to the last change of the machine id file; a zero time again means no date.
    if (stat(files.Resolve("/etc/machine-id").c_str(), &identity) == 0 &&
        identity.st_mtim.tv_sec > 0) {
        return identity.st_mtim.tv_sec;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> CountProcesses(const SystemFiles& files) {
    std::uint32_t count = 0;
    for (const std::string& name : files.List("/proc")) {
        // Only entries whose names are all digits count, since those are process ids; names such
        // as "self" or "cpuinfo" are skipped.
        if (name.find_first_not_of("0123456789") == std::string::npos) {
            ++count;
        }
    }
    // No numeric entry is taken to mean /proc could not be listed, so the count is null rather
    // than 0.
    if (count == 0) {
        return std::nullopt;
    }
    return count;
}

// The distinct users logged in now; none when the login records cannot be read.
std::optional<std::uint32_t> CountUsers(const SystemFiles& files) {
    // /run/utmp is tried first and /var/run/utmp second.
    std::optional<std::string> records = files.ReadText("/run/utmp");
    if (!records) {
        records = files.ReadText("/var/run/utmp");
    }
    if (!records) {
        return std::nullopt;
    }
    std::set<std::string> users;
    for (const UtmpRecord& record : ParseUtmp(*records)) {
        // The set removes duplicates, so a user with three terminals counts once. A readable file
        // with no user sessions gives 0, not null.
        if (record.type == USER_PROCESS && !record.user.empty()) {
            users.insert(record.user);
        }
    }
    return static_cast<std::uint32_t>(users.size());
}

// The map's transparent comparator lets find take a string_view without building a std::string.
std::optional<std::uint64_t> Field(const std::map<std::string, std::uint64_t, std::less<>>& memory,
                                   std::string_view name) {
    auto found = memory.find(name);
    if (found == memory.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::uint64_t> Sum(const std::optional<std::uint64_t>& a,
                                 const std::optional<std::uint64_t>& b) {
    // A total is reported only when both parts are known; for example, 16000000 kB of memory plus
    // 2000000 kB of swap gives 18000000.
    if (!a || !b) {
        return std::nullopt;
    }
    return *a + *b;
}

std::vector<OperatingSystemFacts> ReadOperatingSystem(const SystemFiles& files) {
    OperatingSystemFacts facts;
    facts.identity = ReadOperatingSystemIdentity(files);
    // Debian's version file comes first because it is more specific; other distributions fall back
    // to the identity's version id.
    facts.buildNumber = ReadTrimmed(files, "/etc/debian_version");
    if (!facts.buildNumber) {
        facts.buildNumber = facts.identity.versionId;
    }
    facts.serialNumber = ReadTrimmed(files, "/etc/machine-id");
    facts.architecture = ArchitectureWidth(ReadMachineArchitecture(files));
    facts.computerName = ComputerName(files);
    if (std::optional<std::string> stat = files.ReadText("/proc/stat")) {
        facts.lastBootUpTime = ParseBootTime(*stat);
    }
    facts.localDateTime = std::time(nullptr);
    facts.installDate = InstallDate(files);
    if (std::optional<std::string> text = files.ReadText("/proc/meminfo")) {
        auto memory = ParseMemInfo(*text);
        facts.totalMemory = Field(memory, "MemTotal");
        // MemAvailable rather than MemFree is used as the free figure; the values stay in
        // kilobytes, as meminfo gives them.
        facts.freeMemory = Field(memory, "MemAvailable");
        facts.totalSwap = Field(memory, "SwapTotal");
        facts.freeSwap = Field(memory, "SwapFree");
    }
    facts.processes = CountProcesses(files);
    facts.users = CountUsers(files);
    return {facts};
}

using Facts = OperatingSystemFacts;

constexpr PropertyDeclaration<Facts> kOperatingSystemProperties[] = {
    {u"Caption", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.identity.caption); }},
    {u"Version", win::CIM_STRING,
     [](const Facts& f) { return TextOrNull(f.identity.kernelRelease); }},
    {u"BuildNumber", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.buildNumber); }},
    {u"CSDVersion", win::CIM_STRING, [](const Facts&) { return Variant::Null(); }},
    {u"RegisteredUser", win::CIM_STRING, [](const Facts&) { return Variant::Null(); }},
    {u"Organization", win::CIM_STRING, [](const Facts&) { return Variant::Null(); }},
    {u"SerialNumber", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.serialNumber); }},
    {u"Name", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.identity.name); }},
    {u"WindowsDirectory", win::CIM_STRING, [](const Facts&) { return Text(kSystemFolder); }},
    {u"SystemDirectory", win::CIM_STRING, [](const Facts&) { return Text("/usr/bin"); }},
    {u"OSType", win::CIM_UINT16, [](const Facts&) { return Uint16OrNull(kLinux); }},
    {u"OSArchitecture", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.architecture); }},
    {u"ProductType", win::CIM_UINT32, [](const Facts&) { return Uint32OrNull(kWorkStation); }},
    {u"Manufacturer", win::CIM_STRING,
     [](const Facts& f) { return TextOrNull(f.identity.manufacturer); }},
    {u"CSName", win::CIM_STRING, [](const Facts& f) { return Text(f.computerName); }},
    {u"LastBootUpTime", win::CIM_DATETIME,
     [](const Facts& f) { return DateTimeOrNull(f.lastBootUpTime); }},
    {u"LocalDateTime", win::CIM_DATETIME,
     [](const Facts& f) { return DateTimeOrNull(f.localDateTime); }},
    {u"InstallDate", win::CIM_DATETIME,
     [](const Facts& f) { return DateTimeOrNull(f.installDate); }},
    {u"TotalVisibleMemorySize", win::CIM_UINT64,
     [](const Facts& f) { return Uint64OrNull(f.totalMemory); }},
    {u"FreePhysicalMemory", win::CIM_UINT64,
     [](const Facts& f) { return Uint64OrNull(f.freeMemory); }},
    {u"TotalVirtualMemorySize", win::CIM_UINT64,
     [](const Facts& f) { return Uint64OrNull(Sum(f.totalMemory, f.totalSwap)); }},
    {u"FreeVirtualMemory", win::CIM_UINT64,
     [](const Facts& f) { return Uint64OrNull(Sum(f.freeMemory, f.freeSwap)); }},
    {u"NumberOfProcesses", win::CIM_UINT32,
     [](const Facts& f) { return Uint32OrNull(f.processes); }},
    {u"NumberOfUsers", win::CIM_UINT32, [](const Facts& f) { return Uint32OrNull(f.users); }},
};

}  // namespace

WmiClass LoadWin32_OperatingSystem(const SystemFiles& files) {
    return BuildClass<Facts>(ReadOperatingSystem(files), kOperatingSystemProperties);
}
