/*
 * Tests how the Win32_ComputerSystem class is filled on Linux, loading it through LoadLinuxClass
 * from a fixture directory, from a TempTree of written files, or from the live system. Each test
 * reads properties through ShowProperty, whose text is a type tag followed by the value, or NULL.
 * FixedSystemCalls supplies the kernel's answers where a test needs them, and the cases show which
 * source wins when files and kernel disagree: the kernel for the host name, the files for
 * processor count and machine type.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <utmpx.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SmbiosBytes.h"
#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

namespace {

// One expected property: its name and the text ShowProperty gives for it, a type tag and value, or
// NULL.
struct Expected {
    std::u16string_view property;
    std::string shown;
};

// Expects exactly one instance; with none it returns an empty WmiInstance, so later property
// lookups fail as expectations instead of indexing past the end.
WmiInstance OnlyInstance(const SystemFiles& files) {
    WmiClass computer = LoadLinuxClass(u"Win32_ComputerSystem", files);
    EXPECT_EQ(computer.instances.size(), 1u);
    return computer.instances.empty() ? WmiInstance{} : computer.instances[0];
}

// Builds the raw bytes of one utmpx record, so concatenated records form a utmp file of fixed-size
// entries; strncpy pads short names with zeros, and a name as long as its field keeps no
// terminating NUL, as the fixed-width fields allow.
std::string LoginRecord(short type, const char* line, const char* user, const char* host) {
    utmpx entry{};
    entry.ut_type = type;
    std::strncpy(entry.ut_line, line, sizeof entry.ut_line);
    std::strncpy(entry.ut_user, user, sizeof entry.ut_user);
    std::strncpy(entry.ut_host, host, sizeof entry.ut_host);
    return std::string(reinterpret_cast<const char*>(&entry), sizeof entry);
}

TEST(ComputerSystemTest, DescribesTheWorkstationFixture) {
    WmiInstance computer =
        OnlyInstance(SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation"));
    const Expected expected[] = {
        {u"Name", "BSTR BUILD-BOX"},
        {u"Caption", "BSTR BUILD-BOX"},
        {u"DNSHostName", "BSTR build-box.example.org"},
        {u"Domain", "BSTR WORKGROUP"},
        {u"PartOfDomain", "BOOL false"},
        {u"DomainRole", "I4 0"},
        {u"BootupState", "BSTR Normal boot"},
        {u"UserName", "NULL"},
        {u"Manufacturer", "BSTR Dell Inc."},
        {u"Model", "BSTR OptiPlex 7060"},
        {u"WakeUpType", "NULL"},  // the firmware table is root's
        {u"SystemType", "BSTR x64-based PC"},
        {u"TotalPhysicalMemory", "BSTR 16710123520"},
        {u"NumberOfProcessors", "I4 1"},
        {u"NumberOfLogicalProcessors", "I4 4"},
        {u"HypervisorPresent", "BOOL false"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(computer, e.property), e.shown) << Utf8Of(e.property);
    }
    // Every property of the instance must report an empty TypeMismatch text.
    for (const WmiProperty& property : computer.properties) {
        EXPECT_EQ(TypeMismatch(property), "");
    }
}

TEST(ComputerSystemTest, DomainFromKerberosOrSamba) {
    // A realm from the Kerberos file or from Samba, or a Samba workgroup with security = DOMAIN,
    // counts as joined, shown as PartOfDomain true and DomainRole 1; otherwise the domain is the
    // Samba workgroup, or WORKGROUP when nothing is set, with role 0. A Samba realm beats its
    // workgroup, and the Kerberos realm beats Samba's.
    const struct {
        const char* what;
        const char* krb5;
        const char* smb;
        const char* domain;
        bool joined;
    } cases[] = {
        {"nothing configured", nullptr, nullptr, "WORKGROUP", false},
        {"Kerberos realm", "[libdefaults]\n default_realm = CORP.EXAMPLE.COM\n", nullptr,
         "CORP.EXAMPLE.COM", true},
        {"Kerberos without a realm", "[libdefaults]\n dns_lookup_kdc = true\n", nullptr,
         "WORKGROUP", false},
        {"Samba realm", nullptr, "[global]\n workgroup = CORP\n realm = CORP.EXAMPLE.COM\n",
         "CORP.EXAMPLE.COM", true},
        {"Samba member of an NT domain", nullptr,
         "[global]\n workgroup = OFFICE\n security = DOMAIN\n", "OFFICE", true},
        {"Samba standalone", nullptr, "[global]\n workgroup = HOMENET\n security = user\n",
         "HOMENET", false},
        {"Kerberos before Samba", "[libdefaults]\n default_realm = A.EXAMPLE\n",
         "[global]\n realm = B.EXAMPLE\n", "A.EXAMPLE", true},
    };
    for (const auto& c : cases) {
        // A fresh tree for each case, so one case's files never reach the next.
        TempTree tree;
        if (c.krb5)
            tree.Write("/etc/krb5.conf", c.krb5);
        if (c.smb)
            tree.Write("/etc/samba/smb.conf", c.smb);
        WmiInstance computer = OnlyInstance(tree.Files());
        EXPECT_EQ(ShowProperty(computer, u"Domain"), std::string("BSTR ") + c.domain) << c.what;
        EXPECT_EQ(ShowProperty(computer, u"PartOfDomain"), c.joined ? "BOOL true" : "BOOL false")
            << c.what;
        EXPECT_EQ(ShowProperty(computer, u"DomainRole"), c.joined ? "I4 1" : "I4 0") << c.what;
    }
}

TEST(ComputerSystemTest, BootupStateFromTheKernelCommandLine) {
    // single, rescue.target, emergency.target and emergency each mark a fail-safe boot when they
    // stand as whole words, so singleuser=no stays normal; a missing /proc/cmdline gives NULL
    // rather than a normal boot.
    const struct {
        const char* commandLine;
        const char* shown;
    } cases[] = {
        {"BOOT_IMAGE=/vmlinuz root=/dev/sda1 ro quiet\n", "BSTR Normal boot"},
        {"BOOT_IMAGE=/vmlinuz root=/dev/sda1 ro single\n", "BSTR Fail-safe boot"},
        {"root=/dev/sda1 systemd.unit=rescue.target\n", "BSTR Fail-safe boot"},
        {"root=/dev/sda1 systemd.unit=emergency.target", "BSTR Fail-safe boot"},
        {"root=/dev/sda1 emergency", "BSTR Fail-safe boot"},
        {"root=/dev/sda1 singleuser=no", "BSTR Normal boot"},  // whole words only
        {nullptr, "NULL"},
    };
    for (const auto& c : cases) {
        TempTree tree;
        if (c.commandLine)
            tree.Write("/proc/cmdline", c.commandLine);
        EXPECT_EQ(ShowProperty(OnlyInstance(tree.Files()), u"BootupState"), c.shown)
            << (c.commandLine ? c.commandLine : "no file");
    }
}

TEST(ComputerSystemTest, UserNameIsTheConsoleLogin) {
    const std::string sessions = "/run/systemd/sessions";
    const std::string active = "SEAT=seat0\nACTIVE=1\nCLASS=user\n";
    // UserName is the short host name in capitals, a backslash and the login. From utmp only a
    // live user record on a local terminal or on a display such as :0 counts; login prompts,
    // remote hosts and dead records do not. From the sessions folder the active user session of
    // seat0 is chosen, passing over greeters, inactive sessions, other seats and the .ref entry.
    const struct {
        const char* what;
        std::string utmp;
        std::vector<std::pair<std::string, std::string>> sessionFiles;
        const char* shown;
    } cases[] = {
        {"no records", "", {}, "NULL"},
        {"text console",
         LoginRecord(LOGIN_PROCESS, "tty2", "LOGIN", "") +
             LoginRecord(USER_PROCESS, "pts/3", "remote", "10.0.0.5") +
             LoginRecord(USER_PROCESS, "tty1", "alice", ""),
         {},
         "BSTR BUILD-BOX\\alice"},
        {"graphical display",
         LoginRecord(USER_PROCESS, "pts/0", "bob", ":0"),
         {},
         "BSTR BUILD-BOX\\bob"},
        {"only remote logins",
         LoginRecord(USER_PROCESS, "pts/1", "carol", "192.0.2.7"),
         {},
         "NULL"},
        {"a logged-out console", LoginRecord(DEAD_PROCESS, "tty1", "dave", ""), {}, "NULL"},
        {"the active session of the first seat",
         "",
         // "c1.ref" comes first and would be read if pipes were not passed over.
         {{"c1.ref", "USER=mallory\n" + active},
          {"c2", "USER=gdm\nSEAT=seat0\nACTIVE=1\nCLASS=greeter\n"},
          {"c3", "USER=erin\nSEAT=seat0\nACTIVE=0\nCLASS=user\n"},
          {"c4", "USER=frank\nSEAT=seat1\nACTIVE=1\nCLASS=user\n"},
          {"c5", "USER=grace\n" + active}},
         "BSTR BUILD-BOX\\grace"},
    };
    for (const auto& c : cases) {
        TempTree tree;
        // The host name is written in every case so that each expected user name carries the same
        // BUILD-BOX prefix.
        tree.Write("/proc/sys/kernel/hostname", "build-box\n");
        // An empty utmp string means no utmp file at all, not an empty one.
        if (!c.utmp.empty())
            tree.Write("/run/utmp", c.utmp);
        for (const auto& [name, text] : c.sessionFiles)
            tree.Write(sessions + "/" + name, text);
        EXPECT_EQ(ShowProperty(OnlyInstance(tree.Files()), u"UserName"), c.shown) << c.what;
    }
}

TEST(ComputerSystemTest, FirmwareAndDeviceTreeFacts) {
    TempTree tree;
    // Wake-up type 6, power switch, at offset 0x18 of the system information structure.
    std::string system = U8(1) + U8(2) + U8(3) + U8(4) + std::string(16, '\0') + U8(6);
    tree.Write(
        "/sys/firmware/dmi/tables/DMI",
        SmbiosRecord(1, 0x100, system, {"Maker", "Model", "1.0", "SN"}) + SmbiosEndRecord(0x7F));
    tree.Write("/proc/device-tree/model", std::string("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    tree.Write("/proc/sys/kernel/arch", "aarch64\n");
    WmiInstance computer = OnlyInstance(tree.Files());
    const Expected expected[] = {
        {u"WakeUpType", "I4 6"},
        {u"Manufacturer", "NULL"},
        {u"Model", "BSTR Raspberry Pi 4 Model B Rev 1.4"},
        {u"SystemType", "BSTR ARM64-based PC"},
        {u"TotalPhysicalMemory", "NULL"},
        {u"NumberOfProcessors", "NULL"},
        {u"NumberOfLogicalProcessors", "NULL"},
        {u"HypervisorPresent", "NULL"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(computer, e.property), e.shown) << Utf8Of(e.property);
    }
}

// Where the files tell nothing, the kernel's answers stand in; the host name is the kernel's
// first, as its file may lag behind a name just set.
TEST(ComputerSystemTest, TheKernelsAnswersWhereFilesAreSilent) {
    // Each case writes its files and loads the class with its own FixedSystemCalls; the third case
    // shows that a default FixedSystemCalls gives no host name.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        FixedSystemCalls calls;
        std::vector<Expected> expected;
    };
    FixedSystemCalls qualified;
    qualified.hostName = "build-box.corp.example";
    FixedSystemCalls plain;
    plain.hostName = "Kitchen-PC";
    FixedSystemCalls kernelFacts;
    kernelFacts.onlineProcessors = 6;
    kernelFacts.machineArchitecture = "x86_64";
    // Name is the part before the first dot in capitals and DNSHostName the full name as given, so
    // build-box.corp.example gives BUILD-BOX and Kitchen-PC gives KITCHEN-PC. In the last case the
    // online list 0-3 counts four processors and aarch64 wins over the kernel's x86_64.
    const Case cases[] = {
        {"a qualified name from the kernel beats the file",
         {{"/proc/sys/kernel/hostname", "old-name\n"}},
         qualified,
         {{u"Name", "BSTR BUILD-BOX"},
          {u"Caption", "BSTR BUILD-BOX"},
          {u"DNSHostName", "BSTR build-box.corp.example"}}},
        {"a short name",
         {},
         plain,
         {{u"Name", "BSTR KITCHEN-PC"}, {u"DNSHostName", "BSTR Kitchen-PC"}}},
        {"no name anywhere", {}, {}, {{u"Name", "NULL"}, {u"DNSHostName", "NULL"}}},
        {"the kernel counts processors and names the machine type",
         {},
         kernelFacts,
         {{u"NumberOfLogicalProcessors", "I4 6"}, {u"SystemType", "BSTR x64-based PC"}}},
        {"the files' answers come first",
         {{"/sys/devices/system/cpu/online", "0-3\n"}, {"/proc/sys/kernel/arch", "aarch64\n"}},
         kernelFacts,
         {{u"NumberOfLogicalProcessors", "I4 4"}, {u"SystemType", "BSTR ARM64-based PC"}}},
    };
    for (const Case& c : cases) {
        TempTree tree;
        for (const auto& [path, text] : c.files)
            tree.Write(path, text);
        WmiInstance computer = OnlyInstance(tree.Files(c.calls));
        for (const Expected& e : c.expected) {
            EXPECT_EQ(ShowProperty(computer, e.property), e.shown)
                << c.what << ": " << Utf8Of(e.property);
        }
    }
}

// A host name that is not UTF-8 is shown byte for byte (0xFC as U+00FC), not as U+FFFC.
TEST(ComputerSystemTest, AHostNameThatIsNotUtf8IsShownByteForByte) {
    TempTree tree;
    // The name is split into separate literals because a hex escape takes every hex digit that
    // follows, and \xFCche would swallow the c.
    tree.Write("/proc/sys/kernel/hostname",
               "k\xFC"
               "che\n");
    WmiInstance computer = OnlyInstance(tree.Files(FixedSystemCalls()));
    // The assertions below stop the test before dereferencing a null pointer from FindProperty.
    const WmiProperty* dnsName = FindProperty(computer, u"DNSHostName");
    const WmiProperty* name = FindProperty(computer, u"Name");
    ASSERT_NE(dnsName, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(dnsName->value.Text(), u"k\u00FCche");
    // Only ASCII letters change case.
    EXPECT_EQ(name->value.Text(), u"K\u00FCCHE");
}

// Live: the name is the host name, the memory MemTotal, the logical processors sysconf's count.
TEST(ComputerSystemTest, LiveFactsAgreeWithTheSystem) {
    // Reads the running machine, so the expected values are taken from the same sources on this
    // host.
    WmiInstance computer = OnlyInstance(SystemFiles());
    for (const WmiProperty& property : computer.properties) {
        EXPECT_EQ(TypeMismatch(property), "");
    }

    // The buffer starts zeroed and gethostname gets one byte less than its size, so the name stays
    // NUL-terminated even when it is cut.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    std::string name(host);
    // Keeps the part before the first dot; with no dot, find gives npos and substr keeps the whole
    // name.
    name = name.substr(0, name.find('.'));
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ShowProperty(computer, u"Name"), "BSTR " + name);

    std::ifstream memInfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    // Each /proc/meminfo line is a key, a number and a unit; the rest of each line is skipped
    // until the key MemTotal: is read, and its kilobytes times 1024 give the expected byte count.
    while (memInfo >> key >> kilobytes && key != "MemTotal:") {
        memInfo.ignore(64, '\n');
    }
    EXPECT_EQ(ShowProperty(computer, u"TotalPhysicalMemory"),
              "BSTR " + std::to_string(kilobytes * 1024));

    // sysconf's count of online processors is the reference for NumberOfLogicalProcessors.
    EXPECT_EQ(ShowProperty(computer, u"NumberOfLogicalProcessors"),
              "I4 " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace
