/*
 * Tests the Linux Win32_Process class, built from the /proc folder of each process. A fixture
 * machine under QUORVANE_LINUX_FIXTURES checks the properties of four processes, and
 * FixedSystemCalls changes the clock tick rate that the times are scaled by. TempTree folders
 * check how the name is chosen and how it is decoded, and a live test compares this test's own
 * process with what the kernel reports. DateShown, TicksShown and Started work out the expected
 * texts from the same boot time and tick counts the fixture holds.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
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

// CreationDate is printed as a BSTR in the date form that CimDateTime gives.
std::string DateShown(std::time_t when) {
    return "BSTR " + Utf8Of(linux_wmi::CimDateTime(when));
}

// A fixture's kernel that does not say how fast its clock ticks is taken to tick as Linux's
// does for every program, 100 times a second.
constexpr std::uint64_t kTicksPerSecond = 100;

// The fixture's clock ticks in 100-nanosecond units.
std::string TicksShown(std::uint64_t ticks, std::uint64_t perSecond = kTicksPerSecond) {
    // For example, 250 ticks at 100 a second is 2.5 s, printed as 25000000. The multiplication
    // comes first so that whole-number division keeps the fraction.
    return "BSTR " + std::to_string(ticks * 10'000'000 / perSecond);
}

// Seconds after boot, rounded down: 10 ticks at 100, 250 or 1000 a second all start at 1750000000
// + 0.
std::time_t Started(std::uint64_t ticks, std::uint64_t perSecond = kTicksPerSecond) {
    constexpr std::time_t kBootTime = 1750000000;  // the fixture's btime
    return kBootTime + static_cast<std::time_t>(ticks / perSecond);
}

TEST(ProcessTest, ProcessesOfAFixtureMachine) {
    const std::string osName = "BSTR Debian GNU/Linux 12 (bookworm)|/|/dev/vda2";
    struct Case {
        const char* what;
        std::vector<Expected> expected;
    };
    // cases[i] must describe instances[i], and only the listed properties are checked.
    // WorkingSetSize is expected as a BSTR, while PeakWorkingSetSize is an I4.
    const Case cases[] = {
        {"a program with its command line",
         {{u"ProcessId", "I4 1"},
          {u"Handle", "BSTR 1"},
          {u"ParentProcessId", "I4 0"},
          {u"Name", "BSTR systemd"},
          {u"Caption", "BSTR systemd"},
          {u"Description", "BSTR systemd"},
          {u"ExecutablePath", "BSTR /usr/lib/systemd/systemd"},
          {u"CommandLine", "BSTR /sbin/init splash"},
          {u"ThreadCount", "I4 1"},
          {u"WorkingSetSize", "BSTR 11264000"},
          {u"PeakWorkingSetSize", "I4 12000"},
          {u"CreationDate", DateShown(Started(10))},
          {u"UserModeTime", TicksShown(250)},
          {u"KernelModeTime", TicksShown(125)},
          {u"HandleCount", "I4 3"},
          {u"OSName", osName},
          {u"WindowsVersion", "BSTR 6.1.0-37-amd64"}}},
        {"a kernel thread: no program, no command line, no memory of its own",
         {{u"ProcessId", "I4 2"},
          {u"Name", "BSTR kthreadd"},
          {u"ExecutablePath", "NULL"},
          {u"CommandLine", "NULL"},
          {u"WorkingSetSize", "NULL"},
          {u"PeakWorkingSetSize", "NULL"},
          {u"UserModeTime", TicksShown(0)},
          {u"KernelModeTime", TicksShown(7)},
          {u"HandleCount", "NULL"}}},
        {"blanks in the program's path and arguments; its file was replaced",
         {{u"ProcessId", "I4 4242"},
          {u"ParentProcessId", "I4 1"},
          {u"Name", "BSTR my prog"},
          {u"ExecutablePath", "BSTR /opt/My Tools/my prog (deleted)"},
          {u"CommandLine", "BSTR \"/opt/My Tools/my prog\" --name \"two words\""},
          {u"ThreadCount", "I4 4"},
          {u"WorkingSetSize", "BSTR 1048576"},
          {u"PeakWorkingSetSize", "I4 2048"},
          {u"CreationDate", DateShown(Started(300))},
          {u"HandleCount", "I4 5"}}},
        {"another user's process: its program and descriptors are hidden",
         {{u"ProcessId", "I4 5000"},
          {u"Name", "BSTR sshd"},
          {u"ExecutablePath", "NULL"},
          {u"CommandLine", "BSTR sshd: alice [priv]"},
          {u"HandleCount", "NULL"},
          {u"OSName", osName}}},
    };
    WmiClass processes = LoadLinuxClass(
        u"Win32_Process", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/processes"));
    // Process 6000 ended while it was read (its status is gone) and is left out.
    ASSERT_EQ(processes.instances.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        for (const Expected& e : cases[i].expected) {
            EXPECT_EQ(ShowProperty(processes.instances[i], e.property), e.shown)
                << cases[i].what << ": " << Utf8Of(e.property);
        }
        // Every property must report no type mismatch, including those not listed.
        for (const WmiProperty& property : processes.instances[i].properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

// The clock the kernel says it ticks in scales every time of a process.
TEST(ProcessTest, TimesCountInTheKernelsClockTicks) {
    const std::string fixture = std::string(QUORVANE_LINUX_FIXTURES) + "/processes";
    // Faster clocks give shorter times for the same tick counts: 250 ticks at 1000 a second prints
    // as 2500000.
    for (std::uint64_t perSecond : {std::uint64_t{100}, std::uint64_t{250}, std::uint64_t{1000}}) {
        auto calls = std::make_shared<FixedSystemCalls>();
        calls->clockTicksPerSecond = perSecond;
        WmiClass processes = LoadLinuxClass(u"Win32_Process", SystemFiles(fixture, calls));
        ASSERT_FALSE(processes.instances.empty());
        // Instance 0 is systemd, process 1, as in the fixture test.
        const WmiInstance& systemd = processes.instances[0];
        EXPECT_EQ(ShowProperty(systemd, u"UserModeTime"), TicksShown(250, perSecond)) << perSecond;
        EXPECT_EQ(ShowProperty(systemd, u"KernelModeTime"), TicksShown(125, perSecond))
            << perSecond;
        EXPECT_EQ(ShowProperty(systemd, u"CreationDate"), DateShown(Started(10, perSecond)))
            << perSecond;
    }
}

// Another user's process: its program cannot be looked at, so its name is the one the kernel
// keeps, cut to 15 bytes, unless its first argument tells the whole name.
TEST(ProcessTest, NamesTheKernelCutAreTakenWholeFromTheFirstArgument) {
    using namespace std::string_view_literals;
    struct Case {
        const char* what;
        std::string_view shortName;
        std::string_view cmdline;
        std::string name;
    };
    // Each cmdline is an sv literal, so its NUL separators stay inside the view; a plain string
    // literal would end at the first NUL. The whole name is taken only when the kernel's name is
    // 15 bytes and starts the last path part of the first argument; otherwise the kernel's name
    // stands.
    const Case cases[] = {
        {"cut name, program path", "systemd-journal", "/lib/systemd/systemd-journald\0"sv,
         "BSTR systemd-journald"},
        {"cut name, program found on the search path", "unattended-upgr",
         "unattended-upgrade-shutdown\0--wait-for-signal\0"sv, "BSTR unattended-upgrade-shutdown"},
        {"cut name, blank in the program's folder", "a-very-long-pro",
         "/opt/My Tools/a-very-long-program\0-v\0"sv, "BSTR a-very-long-program"},
        {"renamed itself: not the start of its program's name", "gmain-worker-th",
         "/usr/libexec/gvfsd\0--spawner\0"sv, "BSTR gmain-worker-th"},
        {"shorter names were not cut, whatever the command line says", "sshd",
         "sshd: alice [priv]\0\0\0"sv, "BSTR sshd"},
        {"exactly 15 bytes, not cut", "fifteen-letters", "/usr/bin/fifteen-letters\0"sv,
         "BSTR fifteen-letters"},
        {"no command line (a kernel thread)", "kworker/R-rcu_g", ""sv, "BSTR kworker/R-rcu_g"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        // The stat line holds just the fields the class reads, and the tree has no exe link, so
        // the name must come from the kernel's name or the command line.
        tree.Write("/proc/3000/stat", "3000 (" + std::string(c.shortName) +
                                          ") S 1 3000 3000 0 -1 0 0 0 0 0 1 1 0 0 "
                                          "20 0 1 0 1000 10000000 500 0\n");
        tree.Write("/proc/3000/status", "Name:\t" + std::string(c.shortName) + "\n");
        tree.Write("/proc/3000/cmdline", c.cmdline);
        WmiClass processes = LoadLinuxClass(u"Win32_Process", tree.Files());
        ASSERT_EQ(processes.instances.size(), 1u);
        // Caption and Description carry the same name as Name.
        for (std::u16string_view property : {u"Name", u"Caption", u"Description"}) {
            EXPECT_EQ(ShowProperty(processes.instances[0], property), c.name) << Utf8Of(property);
        }
    }
}

// A name that is not UTF-8 is shown byte for byte: 0xE9 as U+00E9 and 0xFE as U+00FE, never as
// U+FFE9 or U+FFFE (which is no character and which the report writes as a blank).
TEST(ProcessTest, NamesThatAreNotUtf8AreShownByteForByte) {
    struct Case {
        const char* what;
        std::string name;
        std::u16string shown;
    };
    const Case cases[] = {
        {"Latin-1 letter", "caf\xE9", u"caf\u00E9"},
        {"byte 0xFE",
         "t\xFE"
         "st",
         u"t\u00FEst"},
        {"UTF-8 stays UTF-8", "caf\xC3\xA9", u"caf\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        // The same bytes go into stat and status, so whichever file the class reads holds them.
        tree.Write("/proc/3000/stat", "3000 (" + c.name +
                                          ") S 1 3000 3000 0 -1 0 0 0 0 0 1 1 0 0 "
                                          "20 0 1 0 1000 10000000 500 0\n");
        tree.Write("/proc/3000/status", "Name:\t" + c.name + "\n");
        WmiClass processes = LoadLinuxClass(u"Win32_Process", tree.Files());
        ASSERT_EQ(processes.instances.size(), 1u);
        const WmiProperty* name = FindProperty(processes.instances[0], u"Name");
        ASSERT_NE(name, nullptr);
        // Text() gives the UTF-16 value, so code units are compared, not a printed form.
        EXPECT_EQ(name->value.Text(), c.shown);
    }
}

// Counts a folder's entries; directory_iterator throws if the folder cannot be opened.
std::size_t CountEntries(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder);
         it != std::filesystem::directory_iterator(); ++it) {
        ++count;
    }
    return count;
}

TEST(ProcessTest, LiveProcessesIncludeThisOneAsTheKernelDescribesIt) {
    WmiClass processes = LoadLinuxClass(u"Win32_Process", SystemFiles("/"));
    std::size_t numbered = 0;
    // Process folders are the ones whose names are digits only.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::string name = entry.path().filename().string();
        numbered += name.find_first_not_of("0123456789") == std::string::npos;
    }
    // Processes start and end between the two readings, so the counts need only agree within 10
    // plus a tenth.
    EXPECT_NEAR(static_cast<double>(processes.instances.size()), static_cast<double>(numbered),
                10 + numbered / 10.0);

    // This process is found by its shown ProcessId.
    const std::string self = "I4 " + std::to_string(getpid());
    const WmiInstance* mine = nullptr;
    for (const WmiInstance& instance : processes.instances) {
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
        if (ShowProperty(instance, u"ProcessId") == self)
            mine = &instance;
    }
    ASSERT_NE(mine, nullptr);
    // The expected path and name come from this process's exe link.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(ShowProperty(*mine, u"ExecutablePath"), "BSTR " + program.string());
    EXPECT_EQ(ShowProperty(*mine, u"Name"), "BSTR " + program.filename().string());
    EXPECT_EQ(ShowProperty(*mine, u"ParentProcessId"), "I4 " + std::to_string(getppid()));
    EXPECT_EQ(ShowProperty(*mine, u"Handle"), "BSTR " + std::to_string(getpid()));
    EXPECT_EQ(ShowProperty(*mine, u"ThreadCount"),
              "I4 " + std::to_string(CountEntries("/proc/self/task")));
    std::string commandLine = ShowProperty(*mine, u"CommandLine");
    // Only the program's file name is required in the command line; the arguments are not checked.
    EXPECT_NE(commandLine.find(program.filename().string()), std::string::npos) << commandLine;
    // Our own descriptors, give or take those opened to read them.
    std::string handles = ShowProperty(*mine, u"HandleCount");
    ASSERT_TRUE(handles.starts_with("I4 ")) << handles;
    EXPECT_NEAR(std::stod(handles.substr(3)), static_cast<double>(CountEntries("/proc/self/fd")),
                3);
}

}  // namespace
