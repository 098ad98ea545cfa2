/*
 * Builds the single Win32_ComputerSystem record from many sources. The host name gives Name, and
 * the Kerberos and Samba configuration give domain membership. The kernel command line gives the
 * boot state, and utmp or systemd session files give the console user. DMI or device-tree text
 * gives the maker and model, SMBIOS the wake-up type, and /proc plus CPU topology the memory and
 * processor counts. Most helpers return an empty optional when their source is missing, so one
 * unreadable file nulls only the properties it feeds; kComputerSystemProperties maps the record
 * and derives DomainRole from partOfDomain.
 */
#include <utmpx.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/FileAccess.h"
#include "base/TextCompare.h"
#include "base/TextTrim.h"
#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/CpuInfoParser.h"
#include "platform/linux/parsers/CpuListParser.h"
#include "platform/linux/parsers/KeyValueParser.h"
#include "platform/linux/parsers/Krb5ConfParser.h"
#include "platform/linux/parsers/MemInfoParser.h"
#include "platform/linux/parsers/SambaConfParser.h"
#include "platform/linux/parsers/UtmpParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/CpuTopology.h"
#include "platform/linux/wmi/MachineArchitecture.h"
#include "platform/linux/wmi/SmbiosTable.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// Only domain and partOfDomain always have values, since ReadDomain gives every machine at least a
// workgroup.
struct ComputerSystemFacts {
    std::optional<std::string> name;
    std::optional<std::string> dnsHostName;
    std::string domain;
    bool partOfDomain = false;
    std::optional<std::string> bootupState;
    std::optional<std::string> userName;
    std::optional<std::string> manufacturer;
    std::optional<std::string> model;
    std::optional<std::uint16_t> wakeUpType;
    std::optional<std::string> systemType;
    std::optional<std::uint64_t> totalPhysicalMemory;
    std::optional<std::uint32_t> numberOfProcessors;
    std::optional<std::uint32_t> numberOfLogicalProcessors;
    std::optional<bool> hypervisorPresent;
};

// DomainRole values; the record only ever reports one of these two workstation roles.
constexpr std::uint16_t kStandaloneWorkstation = 0;
constexpr std::uint16_t kMemberWorkstation = 1;
constexpr std::uint8_t kSystemInformationType = 1;
constexpr std::size_t kWakeUpTypeOffset = 0x18;

struct Domain {
    std::string name;
    bool joined = false;
};

// A machine joined to a domain names its realm in the Kerberos or Samba configuration; one that
// is not shows its workgroup, "WORKGROUP" unless Samba names another.
Domain ReadDomain(const SystemFiles& files) {
    // A non-empty default_realm in the libdefaults section of krb5.conf wins over anything Samba
    // says.
    if (std::optional<std::string> krb5 = files.ReadText("/etc/krb5.conf")) {
        std::optional<std::string> realm = FindKrb5Relation(*krb5, "libdefaults", "default_realm");
        if (realm && !realm->empty()) {
            return {*realm, true};
        }
    }
    if (std::optional<std::string> smb = files.ReadText("/etc/samba/smb.conf")) {
        std::optional<std::string> realm = FindSambaGlobalSetting(*smb, "realm");
        std::optional<std::string> workgroup = FindSambaGlobalSetting(*smb, "workgroup");
        std::optional<std::string> security = FindSambaGlobalSetting(*smb, "security");
        // A missing security setting compares as empty text, so it never counts as domain
        // security.
        std::string_view mode = security ? std::string_view(*security) : std::string_view();
        bool domainSecurity =
            EqualsIgnoringAsciiCase(mode, "ads") || EqualsIgnoringAsciiCase(mode, "domain");
        // A Samba realm means joined whatever the security mode. A workgroup counts as joined only
        // with security "ads" or "domain" in any letter case, so workgroup "CORP" with security
        // "ADS" gives {"CORP", true}.
        if (realm && !realm->empty()) {
            return {*realm, true};
        }
        if (workgroup && !workgroup->empty()) {
            return {*workgroup, domainSecurity};
        }
    }
    return {"WORKGROUP", false};
}

// Booting into single-user, rescue or emergency mode is the fail-safe boot of Linux.
std::optional<std::string> BootupState(const SystemFiles& files) {
    std::optional<std::string> commandLine = files.ReadLine("/proc/cmdline");
    // An unreadable command line gives null, not "Normal boot".
    if (!commandLine) {
        return std::nullopt;
    }
    constexpr std::string_view kFailSafeWords[] = {"single", "rescue", "emergency",
                                                   "systemd.unit=rescue.target",
                                                   "systemd.unit=emergency.target"};
    std::string_view rest = *commandLine;
    // Words are split on single spaces; runs of spaces produce empty words, which match nothing.
    // Each word must equal a fail-safe word exactly, so "single" matches but "singleuser" does
    // not.
    while (!rest.empty()) {
        std::size_t end = rest.find(' ');
        std::string_view word = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        for (std::string_view failSafe : kFailSafeWords) {
            if (word == failSafe) {
                return "Fail-safe boot";
            }
        }
    }
    return "Normal boot";
}

// The console is a virtual terminal (tty1 to tty7) or the first graphical display (":0").
bool IsConsoleLogin(const UtmpRecord& record) {
    // Only "tty1" through "tty7" qualify: "tty10" is too long and "tty0" is out of range.
    bool virtualTerminal = record.line.size() == 4 && record.line.starts_with("tty") &&
                           record.line[3] >= '1' && record.line[3] <= '7';
    // The display test accepts any line or host starting with ":0", so ":0.0" counts as well.
    return record.type == USER_PROCESS && !record.user.empty() &&
           (virtualTerminal || record.line.starts_with(":0") || record.host.starts_with(":0"));
}

std::optional<std::string> ConsoleUser(const SystemFiles& files) {
    if (std::optional<std::string> utmp = files.ReadText("/run/utmp")) {
        // The first console login record in the file wins, even if later records name other
        // console users.
        for (const UtmpRecord& record : ParseUtmp(*utmp)) {
            if (IsConsoleLogin(record)) {
                return record.user;
            }
        }
    }
    // Without a login record, the login manager's active session on the first seat.
    const std::string folder = "/run/systemd/sessions";
    for (const std::string& session : files.List(folder)) {
        // "<id>.ref" entries are pipes: reading one would wait for a writer.
        if (session.find('.') != std::string::npos) {
            continue;
        }
        std::optional<std::string> text = files.ReadText(file_access::JoinPath(folder, session));
        if (!text) {
            continue;
        }
        auto values = ParseKeyValueLines(*text);
        auto value = [&](std::string_view key) {
            auto at = values.find(key);
            return at == values.end() ? std::string() : at->second;
        };
        // A session counts only when it is on seat0, active, not a login greeter and has a user;
        // the first such session in listing order wins.
        if (value("SEAT") == "seat0" && value("ACTIVE") == "1" && value("CLASS") != "greeter" &&
            !value("USER").empty()) {
            return value("USER");
        }
    }
    return std::nullopt;
}

std::optional<std::string> DeviceTreeModel(const SystemFiles& files) {
    std::optional<std::string> model = files.ReadText("/proc/device-tree/model");
    if (!model) {
        return std::nullopt;
    }
    // The text is cut at the first NUL before blanks are trimmed; without a NUL the whole file is
    // kept, and blank text gives null.
    std::string text(TrimBlanks(std::string_view(*model).substr(0, model->find('\0'))));
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> SystemType(const std::optional<std::string>& architecture) {
    if (!architecture) {
        return std::nullopt;
    }
    if (*architecture == "x86_64") {
        return "x64-based PC";
    }
    // Matches four-letter names such as "i386" or "i686"; any architecture not handled here, such
    // as "armv7l", gives null.
    bool x86 = architecture->size() == 4 && architecture->starts_with('i') &&
               architecture->ends_with("86");
    if (x86) {
        return "X86-based PC";
    }
    if (*architecture == "aarch64") {
        return "ARM64-based PC";
    }
    return std::nullopt;
}

std::optional<std::uint16_t> WakeUpType(const SystemFiles& files) {
    for (const SmbiosStructure& structure : ReadSmbiosStructures(files)) {
        if (structure.type == kSystemInformationType) {
            // Only the first system information structure is consulted, and its byte at offset
            // 0x18 is returned as the class value unchanged.
            return structure.Byte(kWakeUpTypeOffset);
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> NumberOfProcessors(const CpuTopology& topology,
                                                const std::vector<CpuInfoEntry>& cpuInfo) {
    // The set counts distinct package ids, so 8 logical CPUs on packages 0 and 1 give 2.
    std::set<std::uint32_t> packages;
    for (const LogicalCpu& cpu : topology.cpus) {
        packages.insert(cpu.package);
    }
    // The cpuinfo physical ids are used only when the topology listed no CPUs; entries without a
    // physical id add nothing.
    if (packages.empty()) {
        for (const CpuInfoEntry& entry : cpuInfo) {
            if (entry.physicalId) {
                packages.insert(*entry.physicalId);
            }
        }
    }
    if (packages.empty()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(packages.size());
}

// The C library counts online processors from this file too; the kernel's count is the
// fallback.
std::optional<std::uint32_t> NumberOfLogicalProcessors(const SystemFiles& files) {
    if (std::optional<std::string> online = files.ReadLine("/sys/devices/system/cpu/online")) {
        // The count is the number of CPU ids the online list parses to. An unreadable, unparsable
        // or empty list falls back to the processor count from Calls().
        std::optional<std::vector<std::uint32_t>> cpus = ParseCpuList(*online);
        if (cpus && !cpus->empty()) {
            return static_cast<std::uint32_t>(cpus->size());
        }
    }
    return files.Calls().OnlineProcessors();
}

std::vector<ComputerSystemFacts> ReadComputerSystem(const SystemFiles& files) {
    ComputerSystemFacts facts;
    facts.dnsHostName = HostName(files);
    if (facts.dnsHostName) {
        // Name is derived from the DNS host name by ComputerNameOf, so both are null when the host
        // name is unknown.
        facts.name = ComputerNameOf(*facts.dnsHostName);
    }
    Domain domain = ReadDomain(files);
    facts.domain = domain.name;
    facts.partOfDomain = domain.joined;
    facts.bootupState = BootupState(files);
    if (std::optional<std::string> user = ConsoleUser(files)) {
        // UserName has the form "<computer>\<user>"; with no computer name it starts with the
        // backslash alone.
        facts.userName = facts.name.value_or("") + "\\" + *user;
    }
    facts.manufacturer = ReadTrimmed(files, "/sys/class/dmi/id/sys_vendor");
    facts.model = ReadTrimmed(files, "/sys/class/dmi/id/product_name");
    // The device-tree model is tried only when DMI gave neither maker nor model.
    if (!facts.manufacturer && !facts.model) {
        facts.model = DeviceTreeModel(files);
    }
    facts.wakeUpType = WakeUpType(files);
    facts.systemType = SystemType(ReadMachineArchitecture(files));
    if (std::optional<std::string> memInfo = files.ReadText("/proc/meminfo")) {
        auto values = ParseMemInfo(*memInfo);
        if (auto total = values.find("MemTotal"); total != values.end()) {
            // MemTotal is in kilobytes, so 16,000,000 kB gives 16,384,000,000 bytes; a missing
            // MemTotal leaves the property null.
            facts.totalPhysicalMemory = total->second * 1024;
        }
    }
    std::vector<CpuInfoEntry> cpuInfo;
    if (std::optional<std::string> text = files.ReadText("/proc/cpuinfo")) {
        cpuInfo = ParseCpuInfo(*text);
    }
    facts.numberOfProcessors = NumberOfProcessors(ReadCpuTopology(files), cpuInfo);
    facts.numberOfLogicalProcessors = NumberOfLogicalProcessors(files);
    // The hypervisor flag is read from the first processor's entry only; without a flags line the
    // property stays null rather than false.
    if (!cpuInfo.empty() && cpuInfo.front().flags) {
        facts.hypervisorPresent = cpuInfo.front().HasFlag("hypervisor");
    }
    return {facts};
}

constexpr PropertyDeclaration<ComputerSystemFacts> kComputerSystemProperties[] = {
    {u"Name", win::CIM_STRING, [](const ComputerSystemFacts& f) { return TextOrNull(f.name); }},
    {u"Caption", win::CIM_STRING, [](const ComputerSystemFacts& f) { return TextOrNull(f.name); }},
    {u"DNSHostName", win::CIM_STRING,
     [](const ComputerSystemFacts& f) { return TextOrNull(f.dnsHostName); }},
    {u"Domain", win::CIM_STRING, [](const ComputerSystemFacts& f) { return Text(f.domain); }},
    {u"PartOfDomain", win::CIM_BOOLEAN,
     [](const ComputerSystemFacts& f) { return Variant::Bool(f.partOfDomain); }},
    {u"DomainRole", win::CIM_UINT16,
     [](const ComputerSystemFacts& f) {
         // Joined machines report 1 (member workstation) and all others 0 (standalone
         // workstation).
         return Uint16OrNull(f.partOfDomain ? kMemberWorkstation : kStandaloneWorkstation);
     }},
    {u"BootupState", win::CIM_STRING,
     [](const ComputerSystemFacts& f) { return TextOrNull(f.bootupState); }},
    {u"UserName", win::CIM_STRING,
     [](const ComputerSystemFacts& f) { return TextOrNull(f.userName); }},
    {u"Manufacturer", win::CIM_STRING,
     [](const ComputerSystemFacts& f) { return TextOrNull(f.manufacturer); }},
    {u"Model", win::CIM_STRING, [](const ComputerSystemFacts& f) { return TextOrNull(f.model); }},
    {u"WakeUpType", win::CIM_UINT16,
     [](const ComputerSystemFacts& f) { return Uint16OrNull(f.wakeUpType); }},
    {u"SystemType", win::CIM_STRING,
     [](const ComputerSystemFacts& f) { return TextOrNull(f.systemType); }},
    {u"TotalPhysicalMemory", win::CIM_UINT64,
     [](const ComputerSystemFacts& f) { return Uint64OrNull(f.totalPhysicalMemory); }},
    {u"NumberOfProcessors", win::CIM_UINT32,
     [](const ComputerSystemFacts& f) { return Uint32OrNull(f.numberOfProcessors); }},
    {u"NumberOfLogicalProcessors", win::CIM_UINT32,
     [](const ComputerSystemFacts& f) { return Uint32OrNull(f.numberOfLogicalProcessors); }},
    {u"HypervisorPresent", win::CIM_BOOLEAN,
     [](const ComputerSystemFacts& f) { return BoolOrNull(f.hypervisorPresent); }},
};

}  // namespace

WmiClass LoadWin32_ComputerSystem(const SystemFiles& files) {
    return BuildClass<ComputerSystemFacts>(ReadComputerSystem(files), kComputerSystemProperties);
}
