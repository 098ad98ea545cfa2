/*
 * Checks Win32_OperatingSystem from the Linux loader in four ways: against a fixture tree, against
 * small temporary trees that leave files out to exercise fallbacks, against crafted utmp records,
 * and against the live kernel's uname and sysinfo answers. OnlyInstance requires exactly one
 * instance. DateShown renders a time through the loader's own linux_wmi::CimDateTime, so expected
 * dates need not be written out. Kernel answers that do not come from files are set in
 * FixedSystemCalls and handed to TempTree::Files.
 */
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <utmpx.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WmiValues.h"
#include "platform/linux/wmi/Common.h"
#include "tests/platform/linux/LoadLinuxClass.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

namespace {

struct Expected {
    std::u16string_view property;
    std::string shown;
};

// Reports any count other than one as a failure but still returns a reference: with no instance it
// returns a static empty one, so callers can go on looking up properties without indexing out of
// range.
const WmiInstance& OnlyInstance(const WmiClass& wmiClass) {
    EXPECT_EQ(wmiClass.instances.size(), 1u);
    static const WmiInstance kNone;
    return wmiClass.instances.empty() ? kNone : wmiClass.instances[0];
}

// Formats through the loader's own converter, so the tests check which time was chosen rather than
// the text layout.
std::string DateShown(std::time_t when) {
    return "BSTR " + Utf8Of(linux_wmi::CimDateTime(when));
}

TEST(OperatingSystemTest, SystemOfAFixtureMachine) {
    WmiClass system = LoadLinuxClass(
        u"Win32_OperatingSystem", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/processes"));
    const WmiInstance& instance = OnlyInstance(system);
    // Name joins the caption, the root and the boot device with "|". Without swap figures both
    // virtual sizes become NULL, as a fallback case shows, so here they include swap: 18432000 is
    // 2048000 kB above the visible total.
    const Expected expected[] = {
        {u"Caption", "BSTR Debian GNU/Linux 12 (bookworm)"},
        {u"Version", "BSTR 6.1.0-37-amd64"},
        {u"BuildNumber", "BSTR 12.11"},
        {u"CSDVersion", "NULL"},
        {u"RegisteredUser", "NULL"},
        {u"Organization", "NULL"},
        {u"SerialNumber", "BSTR 0123456789abcdef0123456789abcdef"},
        // /boot is mounted from its own partition, which is the one the system started from.
        {u"Name", "BSTR Debian GNU/Linux 12 (bookworm)|/|/dev/vda2"},
        {u"WindowsDirectory", "BSTR /"},
        {u"SystemDirectory", "BSTR /usr/bin"},
        {u"OSType", "I4 36"},
        {u"OSArchitecture", "BSTR 64-bit"},
        {u"ProductType", "I4 1"},
        {u"Manufacturer", "BSTR Debian GNU/Linux"},
        {u"LastBootUpTime", DateShown(1750000000)},
        {u"TotalVisibleMemorySize", "BSTR 16384000"},
        {u"FreePhysicalMemory", "BSTR 8192000"},
        {u"TotalVirtualMemorySize", "BSTR 18432000"},
        {u"FreeVirtualMemory", "BSTR 9216000"},
        // Every numbered folder of /proc, also one whose process is ending.
        {u"NumberOfProcesses", "I4 5"},
        // No login records.
        {u"NumberOfUsers", "NULL"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(instance, e.property), e.shown) << Utf8Of(e.property);
    }
    for (const WmiProperty& property : instance.properties) {
        EXPECT_EQ(TypeMismatch(property), "");
    }
}

TEST(OperatingSystemTest, FallbacksWhenFilesAreMissing) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;
        std::vector<Expected> expected;
        // Left empty, it gives the loader no kernel answers, as for a tree that is not the running
        // system; only the cases that pass kernel get them.
        FixedSystemCalls calls = {};
    };
    FixedSystemCalls kernel;
    kernel.kernelRelease = "6.12.9-test";
    kernel.machineArchitecture = "x86_64";
    // CSName keeps the host name up to its first dot, in upper case: db01.example.org shows as
    // DB01.
    kernel.hostName = "db01.example.org";
    // BuildNumber comes from /etc/debian_version when that file exists and from VERSION_ID
    // otherwise. When the kernel gives a host name it is preferred to the hostname file, while
    // release and architecture prefer the kernel's files.
    const Case cases[] = {
        {"the distribution's copy of os-release; no Debian version file; / is the boot device",
         {{"/usr/lib/os-release",
           "PRETTY_NAME=\"Fedora Linux 40\"\nNAME=\"Fedora Linux\"\n"
           "VERSION_ID=40\n"},
          {"/proc/self/mountinfo", "27 1 259:2 / / rw - btrfs /dev/nvme0n1p2 rw\n"}},
         {{u"Caption", "BSTR Fedora Linux 40"},
          {u"BuildNumber", "BSTR 40"},
          {u"Name", "BSTR Fedora Linux 40|/|/dev/nvme0n1p2"},
          {u"SerialNumber", "NULL"},
          {u"TotalVisibleMemorySize", "NULL"},
          {u"TotalVirtualMemorySize", "NULL"},
          {u"LastBootUpTime", "NULL"},
          {u"NumberOfProcesses", "NULL"}}},
        {"no os-release: no caption and no name",
         {{"/etc/debian_version", "trixie/sid\n"}},
         {{u"Caption", "NULL"}, {u"Name", "NULL"}, {u"BuildNumber", "BSTR trixie/sid"}}},
        {"no swap figures: virtual memory unknown",
         {{"/proc/meminfo", "MemTotal: 1000 kB\nMemAvailable: 400 kB\n"}},
         {{u"TotalVisibleMemorySize", "BSTR 1000"},
          {u"FreePhysicalMemory", "BSTR 400"},
          {u"TotalVirtualMemorySize", "NULL"},
          {u"FreeVirtualMemory", "NULL"}}},
        {"32-bit ARM",
         {{"/proc/sys/kernel/arch", "armv7l\n"}},
         {{u"OSArchitecture", "BSTR 32-bit"}}},
        {"32-bit x86", {{"/proc/sys/kernel/arch", "i686\n"}}, {{u"OSArchitecture", "BSTR 32-bit"}}},
        {"64-bit ARM",
         {{"/proc/sys/kernel/arch", "aarch64\n"}},
         {{u"OSArchitecture", "BSTR 64-bit"}}},
        {"64-bit mainframe",
         {{"/proc/sys/kernel/arch", "s390x\n"}},
         {{u"OSArchitecture", "BSTR 64-bit"}}},
        {"no kernel files, and not the running system: no version or architecture",
         {},
         {{u"Version", "NULL"}, {u"OSArchitecture", "NULL"}, {u"CSName", "BSTR "}}},
        {"no kernel files: the kernel's own answers",
         {},
         {{u"Version", "BSTR 6.12.9-test"},
          {u"OSArchitecture", "BSTR 64-bit"},
          {u"CSName", "BSTR DB01"}},
         kernel},
        {"the kernel's files come first, but not for the host name",
         {{"/proc/sys/kernel/osrelease", "6.1.0-37-amd64\n"},
          {"/proc/sys/kernel/arch", "armv7l\n"},
          {"/proc/sys/kernel/hostname", "old-name\n"}},
         {{u"Version", "BSTR 6.1.0-37-amd64"},
          {u"OSArchitecture", "BSTR 32-bit"},
          {u"CSName", "BSTR DB01"}},
         kernel},
        {"the host name's file",
         {{"/proc/sys/kernel/hostname", "web-2\n"}},
         {{u"CSName", "BSTR WEB-2"}}},
    };
    for (const Case& c : cases) {
        TempTree tree;
        for (const auto& [path, text] : c.files) {
            tree.Write(path, text);
        }
        WmiClass system = LoadLinuxClass(u"Win32_OperatingSystem", tree.Files(c.calls));
        const WmiInstance& instance = OnlyInstance(system);
        for (const Expected& e : c.expected) {
            EXPECT_EQ(ShowProperty(instance, e.property), e.shown)
                << c.what << ": " << Utf8Of(e.property);
        }
    }
}

// Builds one raw utmpx record as /run/utmp stores it. Zeroing first keeps unused fields and
// padding at zero, and strncpy null-pads the short names.
std::string LoginRecord(short type, const char* line, const char* user) {
    utmpx record;
    std::memset(&record, 0, sizeof record);
    record.ut_type = type;
    std::strncpy(record.ut_line, line, sizeof record.ut_line);
    std::strncpy(record.ut_user, user, sizeof record.ut_user);
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

TEST(OperatingSystemTest, UsersAreTheDistinctLoggedInNames) {
    struct Case {
        const char* what;
        std::string records;
        std::string users;
    };
    // Only USER_PROCESS records count, once per distinct name: three sessions under two names give
    // 2. An empty file gives 0, unlike the fixture, which has no login records and gives NULL.
    const Case cases[] = {
        {"two sessions of one user, one of another; boot and ended sessions are no users",
         LoginRecord(BOOT_TIME, "~", "reboot") + LoginRecord(USER_PROCESS, "tty1", "alice") +
             LoginRecord(USER_PROCESS, "pts/0", "alice") +
             LoginRecord(USER_PROCESS, "pts/1", "bob") +
             LoginRecord(DEAD_PROCESS, "pts/2", "carol"),
         "I4 2"},
        {"nobody logged in", LoginRecord(LOGIN_PROCESS, "tty1", "LOGIN"), "I4 0"},
        {"empty file", "", "I4 0"},
    };
    for (const Case& c : cases) {
        TempTree tree;
        tree.Write("/run/utmp", c.records);
        EXPECT_EQ(ShowProperty(OnlyInstance(LoadLinuxClass(u"Win32_OperatingSystem", tree.Files())),
                               u"NumberOfUsers"),
                  c.users)
            << c.what;
    }
}

TEST(OperatingSystemTest, LiveSystemAgreesWithTheKernelsOtherAnswers) {
    WmiClass system = LoadLinuxClass(u"Win32_OperatingSystem", SystemFiles("/"));
    const WmiInstance& instance = OnlyInstance(system);
    for (const WmiProperty& property : instance.properties) {
        EXPECT_EQ(TypeMismatch(property), "");
    }

    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(ShowProperty(instance, u"Version"), std::string("BSTR ") + names.release);
    std::string host = names.nodename;
    // With no dot, find returns npos and substr keeps the whole name.
    host = host.substr(0, host.find('.'));
    for (char& c : host)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(ShowProperty(instance, u"CSName"), "BSTR " + host);

    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    // sysinfo counts RAM in units of mem_unit bytes. Widening to 64 bits before multiplying avoids
    // overflow, and dividing by 1024 gives the kB figure the property holds.
    std::uint64_t totalKb = static_cast<std::uint64_t>(info.totalram) * info.mem_unit / 1024;
    EXPECT_EQ(ShowProperty(instance, u"TotalVisibleMemorySize"), "BSTR " + std::to_string(totalKb));

    // The boot time the kernel counts from, give or take the seconds between the reads.
    std::time_t booted = std::time(nullptr) - info.uptime;
    std::string shown = ShowProperty(instance, u"LastBootUpTime");
    bool near = false;
    // Accepts any second within three of the computed time, because the uptime is read after the
    // loader ran and both values are whole seconds.
    for (std::time_t t = booted - 3; t <= booted + 3; ++t)
        near = near || shown == DateShown(t);
    EXPECT_TRUE(near) << shown << " vs " << DateShown(booted);

    std::size_t processes = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        // Counts the folders whose names are all digits, that is the process IDs; the bool adds 0
        // or 1.
        processes += name.find_first_not_of("0123456789") == std::string::npos;
    }
    std::string counted = ShowProperty(instance, u"NumberOfProcesses");
    ASSERT_TRUE(counted.starts_with("I4 ")) << counted;
    long listed = std::stol(counted.substr(3));
    // Processes start and end between the two counts, so the test allows 10 plus a tenth of the
    // count: 15 either way for 50 processes.
    EXPECT_NEAR(static_cast<double>(listed), static_cast<double>(processes), 10 + processes / 10.0);

    // The caption is only required when the live system has an os-release file to read it from.
    if (std::filesystem::exists("/etc/os-release")) {
        EXPECT_TRUE(ShowProperty(instance, u"Caption").starts_with("BSTR ")) << "os-release read";
    }
}

}  // namespace
