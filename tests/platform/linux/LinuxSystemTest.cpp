/*
 * Tests the Linux answers to Windows-style system queries. The operating system's version and
 * environment expansion come from MakeLinuxOperatingSystem, and file, drive and version-resource
 * queries go through LinuxFiles. Loaded kernel modules come from MakeLinuxDrivers, and device
 * interface sets open only when the block device folder exists. The fixture tests feed a TempTree
 * and FixedSystemCalls in through tree.Files. The last test instead opens the running machine and
 * checks its answers against /proc.
 */
#include "platform/linux/LinuxSystem.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeBuilder.h"
#include "TempTree.h"
#include "platform/linux/LinuxDevices.h"
#include "platform/linux/parsers/ProcModulesParser.h"
#include "platform/machine/Machine.h"

namespace {

TEST(LinuxOperatingSystem, TheKernelVersionOnAPlatformThatIsNoWindows) {
    const struct {
        std::string release;
        std::uint32_t major, minor, build;
    } cases[] = {
        {"6.1.0-37-amd64", 6, 1, 0},
        {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
        {"6.8", 6, 8, 0},
        {"weird", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.release);
        TempTree tree;
        // csdVersion must come from PRETTY_NAME with its quotes dropped, not from NAME.
        tree.Write("/etc/os-release", "NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12\"\n");
        FixedSystemCalls calls;
        calls.kernelRelease = c.release;
        std::unique_ptr<OperatingSystem> system = MakeLinuxOperatingSystem(tree.Files(calls), {});
        OsVersionInfo version;
        ASSERT_TRUE(system->GetVersionEx(version));
        EXPECT_EQ(version.platformId, OsVersionInfo::kNotWindows);
        EXPECT_EQ(version.majorVersion, c.major);
        EXPECT_EQ(version.minorVersion, c.minor);
        EXPECT_EQ(version.buildNumber, c.build);
        EXPECT_EQ(version.csdVersion, u"Debian GNU/Linux 12");
        // Linux has no Windows system folder.
        EXPECT_FALSE(system->GetSystemDirectory());
    }
    // Without /etc/os-release in the tree and with default fixed calls, GetVersionEx reports
    // failure.
    TempTree tree;
    OsVersionInfo version;
    EXPECT_FALSE(
        MakeLinuxOperatingSystem(tree.Files(FixedSystemCalls{}), {})->GetVersionEx(version));
}

TEST(LinuxOperatingSystem, ReferencesExpandTheExactNameFirstThenAnyCase) {
    TempTree tree;
    // BROKEN has no '=' and so defines nothing. Path and PATH differ only in case.
    std::unique_ptr<OperatingSystem> system = MakeLinuxOperatingSystem(
        tree.Files(), {"HOME=/home/ada", "Path=/loose", "PATH=/usr/bin", "lang=C", "BROKEN"});
    const struct {
        std::u16string text;
        std::u16string expanded;
    } cases[] = {
        {u"%HOME%/x", u"/home/ada/x"}, {u"%home%", u"/home/ada"},
        {u"%PATH%", u"/usr/bin"},      {u"%Path%", u"/loose"},
        {u"%pAtH%", u"/loose"},        {u"%LANG%", u"C"},
        {u"%BROKEN%", u"%BROKEN%"},    {u"%SystemRoot%\\System32", u"%SystemRoot%\\System32"},
    };
    // An exact-case match wins: %PATH% gives /usr/bin and %Path% gives /loose. Failing that, a
    // match in any case is used, and %pAtH% gets /loose from Path, which comes before PATH in the
    // list. Undefined names such as BROKEN and SystemRoot stay as written.
    for (const auto& c : cases) {
        EXPECT_EQ(system->ExpandEnvironmentStrings(c.text), c.expanded);
    }
}

TEST(LinuxFiles, NoDriveLettersNoRestoreDriverAndFilesByTheirAbsolutePath) {
    TempTree tree;
    tree.Write("/opt/veltrona/notes.txt", "twelve bytes");
    LinuxFiles files(tree.Files());
    std::vector<std::u16string> roots{u"stale"};
    EXPECT_TRUE(files.GetLogicalDriveStrings(roots));
    EXPECT_TRUE(roots.empty());
    EXPECT_EQ(files.GetDriveType(u"C:\\"), win::DRIVE_NO_ROOT_DIR);

    EXPECT_TRUE(files.FileExists(u"/opt/veltrona/notes.txt"));
    EXPECT_TRUE(files.FileExists(u"/opt/veltrona"));
    // "twelve bytes" is 12 characters. A folder exists but has no file size.
    EXPECT_EQ(files.FileSize(u"/opt/veltrona/notes.txt"), 12u);
    EXPECT_FALSE(files.FileSize(u"/opt/veltrona"));
    // A missing file, a relative path, a backslash path with a drive letter and a six-character
    // path holding a NUL after /opt are all refused, not resolved.
    for (std::u16string path :
         {std::u16string(u"/opt/veltrona/missing.txt"), std::u16string(u"opt/veltrona/notes.txt"),
          std::u16string(u"C:\\opt\\veltrona\\notes.txt"), std::u16string(u"/opt\0x", 6)}) {
        EXPECT_FALSE(files.FileExists(path));
        EXPECT_FALSE(files.FileSize(path));
    }

    // output starts with one byte so that its emptying on failure can be seen. The
    // kRestoreSealedDrivesControl request fails and sets a nonzero last error.
    std::vector<std::uint8_t> output{1};
    win::ErrorCode lastError = 0;
    EXPECT_FALSE(
        files.DeviceIoControl(u"\\\\.\\C:", kRestoreSealedDrivesControl, {}, 4, output, lastError));
    EXPECT_TRUE(output.empty());
    EXPECT_NE(lastError, 0u);
}

TEST(LinuxFiles, VersionResourcesOfProgramFilesOnly) {
    TempTree tree;
    // A complete program file carrying a version resource. cut.exe is the same bytes less the last
    // 10, and must be refused.
    std::string program =
        pe_builder::ProgramFile(pe_builder::VersionInfo(pe_builder::RestoraService()));
    tree.Write("/opt/veltrona/RS5Serv.exe", program);
    tree.Write("/opt/veltrona/cut.exe", program.substr(0, program.size() - 10));
    tree.Write("/opt/veltrona/notes.txt", "MZ but nothing more");
    tree.Folder("/opt/veltrona/folder.exe");
    // mkfifo makes a named pipe. Opening one for reading blocks until a writer appears, so this
    // entry checks that the version code does not hang on it.
    ASSERT_EQ(mkfifo((tree.Files().Resolve("/opt/veltrona/pipe.exe")).c_str(), 0600), 0);
    LinuxFiles files(tree.Files());

    std::u16string text;
    std::uint32_t major = 0, minor = 0, build = 0, revision = 0;
    // A text length of 13 keeps 13 characters of the product version, "7.0.1.2345 (r", while the
    // four numbers still come out whole.
    EXPECT_TRUE(GetFileProductVersion(files, u"/opt/veltrona/RS5Serv.exe", &text, 13, &major,
                                      &minor, &build, &revision));
    EXPECT_EQ(text, u"7.0.1.2345 (r");
    EXPECT_EQ((std::vector<std::uint32_t>{major, minor, build, revision}),
              (std::vector<std::uint32_t>{7, 0, 1, 2345}));
    // The fixed version is just the four numbers joined by dots, without the product string's
    // extra text.
    EXPECT_EQ(GetFileFixedVersion(files, u"/opt/veltrona/RS5Serv.exe"), u"7.0.1.2345");

    // A pipe is neither waited on nor read.
    for (std::u16string path :
         {u"/opt/veltrona/cut.exe", u"/opt/veltrona/notes.txt", u"/opt/veltrona/folder.exe",
          u"/opt/veltrona/pipe.exe", u"/opt/veltrona/missing.exe", u"C:\\RS5Serv.exe"}) {
        EXPECT_FALSE(files.GetFileVersionInfo(path));
        EXPECT_FALSE(
            GetFileProductVersion(files, path, &text, 13, nullptr, nullptr, nullptr, nullptr));
    }
}

TEST(LinuxDrivers, LoadedModulesInTheKernelsOrderWithinTheTable) {
    TempTree tree;
    // Every line shows load address zero, yet each returned address maps back to its own name, so
    // lookups cannot depend on the addresses in the file.
    tree.Write("/proc/modules",
               "nls_utf8 16384 1 - Live 0x0000000000000000\n"
               "ext4 1126400 2 mbcache,jbd2, Live 0x0000000000000000\n"
               "snd_hda_intel 61440 3 - Live 0x0000000000000000 (E)\n");
    std::unique_ptr<Drivers> drivers = MakeLinuxDrivers(tree.Files());
    std::vector<std::uint64_t> addresses;
    std::uint32_t needed = 0;
    ASSERT_TRUE(drivers->EnumDeviceDrivers(addresses, 8192, needed));
    // needed counts the bytes for all three modules at kDriverAddressBytes each.
    EXPECT_EQ(needed, 3 * kDriverAddressBytes);
    std::vector<std::u16string> names;
    for (std::uint64_t address : addresses) {
        names.push_back(drivers->GetDeviceDriverBaseName(address, 1024).value_or(u"?"));
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"nls_utf8", u"ext4", u"snd_hda_intel"}));
    // A name buffer of 4 gives the first 3 characters of snd_hda_intel.
    EXPECT_EQ(drivers->GetDeviceDriverBaseName(addresses[2], 4), u"snd");
    // 4 is not an address the enumeration gave out, so no name is found.
    EXPECT_FALSE(drivers->GetDeviceDriverBaseName(4, 1024));

    // A buffer of one address's bytes takes only the first address. The call still succeeds, and
    // needed still reports all three.
    ASSERT_TRUE(drivers->EnumDeviceDrivers(addresses, kDriverAddressBytes, needed));
    EXPECT_EQ(addresses.size(), 1u);
    EXPECT_EQ(needed, 3 * kDriverAddressBytes);

    TempTree empty;
    // With no /proc/modules the enumeration fails instead of giving an empty list.
    EXPECT_FALSE(MakeLinuxDrivers(empty.Files())->EnumDeviceDrivers(addresses, 8192, needed));
}

TEST(LinuxDrivers, ModuleLinesGiveTheirNames) {
    const struct {
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"", {}},
        {"a 1 0 - Live 0x0\nb 2 0 - Live 0x0", {"a", "b"}},
        // A file cut inside its last line keeps the modules before it.
        {"a 1 0 - Live 0x0\nbroke", {"a"}},
        {"\n\na 1 0 - Live 0x0\n", {"a"}},
    };
    for (const auto& c : cases) {
        // Blank lines are skipped, and a single word such as "broke" gives no module while the
        // modules before it stay.
        EXPECT_EQ(ParseProcModules(c.text), c.names) << c.text;
    }
}

TEST(LinuxDevicesInterfaceSets, OpenWhenTheKernelListsBlockDevices) {
    TempTree tree;
    std::unique_ptr<Devices> without = MakeLinuxDevices(tree.Files());
    EXPECT_FALSE(without->OpenDeviceInterfaceSet(DeviceInterfaceClass::Volume));
    // Volume sets open only once /sys/class/block exists, and a Disk set then opens as well.
    tree.Folder("/sys/class/block");
    std::unique_ptr<Devices> with = MakeLinuxDevices(tree.Files());
    EXPECT_TRUE(with->OpenDeviceInterfaceSet(DeviceInterfaceClass::Volume));
    EXPECT_TRUE(with->OpenDeviceInterfaceSet(DeviceInterfaceClass::Disk));
}

}  // namespace

namespace {

// This machine, cross-checked with what the kernel tells another way.
TEST(LinuxMachineMakerParts, AnswerFromThisMachine) {
    // Results are cross-checked against files read directly here.
    std::unique_ptr<Machine> machine = OpenLocalMachine();
    std::vector<std::u16string> roots;
    EXPECT_TRUE(machine->GetVolumes().GetLogicalDriveStrings(roots));
    EXPECT_TRUE(roots.empty());
    EXPECT_FALSE(machine->GetOperatingSystem().GetSystemDirectory());

    OsVersionInfo version;
    ASSERT_TRUE(machine->GetOperatingSystem().GetVersionEx(version));
    std::ifstream release("/proc/sys/kernel/osrelease");
    std::string text;
    std::getline(release, text);
    // The text of osrelease before its first dot must equal the major version.
    EXPECT_EQ(text.substr(0, text.find('.')), std::to_string(version.majorVersion));

    std::ifstream modulesFile("/proc/modules");
    // Without /proc/modules the driver count is not compared.
    if (modulesFile) {
        std::stringstream modules;
        modules << modulesFile.rdbuf();
        std::vector<std::uint64_t> addresses;
        std::uint32_t needed = 0;
        ASSERT_TRUE(machine->GetDrivers().EnumDeviceDrivers(addresses, 1 << 20, needed));
        EXPECT_EQ(addresses.size(), ParseProcModules(modules.str()).size());
    }

    std::unique_ptr<ServiceManager> manager;
    // OpenManager gives 0 on success. Looking up RS5Serv on this machine is expected to report
    // ERROR_SERVICE_DOES_NOT_EXIST.
    ASSERT_EQ(machine->GetServices().OpenManager(win::GENERIC_READ, manager), 0u);
    std::unique_ptr<ServiceHandle> service;
    EXPECT_EQ(manager->OpenService(u"RS5Serv", win::GENERIC_READ, service),
              win::ERROR_SERVICE_DOES_NOT_EXIST);
}

}  // namespace
