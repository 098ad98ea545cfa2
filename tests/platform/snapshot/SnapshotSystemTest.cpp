/*
 * Checks the system, files, drivers, restore-driver and devices sections of a snapshot machine.
 * Each test parses JSON with ParseSnapshotMachine, or loads a fixture with OpenSnapshotMachine,
 * and queries one Machine part such as GetOperatingSystem, GetVolumes, GetVersionResources,
 * GetDrivers or GetDevices. In several sections a field left out takes a default, while a field
 * set to null makes the matching call fail, so the tests check absent, given and null values. The
 * last test checks that malformed input is refused with an error beginning at the JSON path of the
 * bad value.
 */
#include "platform/snapshot/SnapshotSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/machine/Machine.h"
#include "platform/snapshot/SnapshotMachine.h"

namespace {

// Fails the test without stopping it when parsing fails, showing the parser's error and the input;
// callers then get an empty pointer.
std::unique_ptr<Machine> Parse(const std::string& text) {
    std::string error;
    std::unique_ptr<Machine> machine = ParseSnapshotMachine(text, error);
    EXPECT_TRUE(machine) << error << "\nin: " << text;
    return machine;
}

// Converts UTF-16 results to UTF-8 so expectations and traces can use plain string literals.
std::string Utf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}

TEST(SnapshotSystem, VersionAndSystemFolderHaveWindowsDefaultsAndNullCannotBeRead) {
    // platformId 1 is expected as VER_PLATFORM_WIN32_WINDOWS; without a version the defaults are
    // NT 10.0 build 0 with C:\WINDOWS\system32 as the folder, and null for either field makes its
    // call fail.
    const struct {
        std::string system;
        bool versionRead;
        std::uint32_t platformId, major, minor, build;
        std::optional<std::string> folder;
    } cases[] = {
        {"{}", true, win::VER_PLATFORM_WIN32_NT, 10, 0, 0, "C:\\WINDOWS\\system32"},
        {R"({"version": {"platformId": 1, "major": 4, "minor": 90, "build": 3000},
             "systemDirectory": "D:\\WINNT\\System32"})",
         true, win::VER_PLATFORM_WIN32_WINDOWS, 4, 90, 3000, "D:\\WINNT\\System32"},
        // A field left out keeps its default.
        {R"({"version": {"major": 5, "minor": 1}})", true, win::VER_PLATFORM_WIN32_NT, 5, 1, 0,
         "C:\\WINDOWS\\system32"},
        {R"({"version": null, "systemDirectory": null})", false, 0, 0, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        // Each case is wrapped as the value of the system field, so "{}" gives a present but empty
        // section.
        std::unique_ptr<Machine> machine = Parse(R"({"system": )" + c.system + "}");
        OperatingSystem& system = machine->GetOperatingSystem();
        OsVersionInfo version;
        // ASSERT stops the test when the read result differs, so the version fields are compared
        // only when a read was expected.
        ASSERT_EQ(system.GetVersionEx(version), c.versionRead);
        if (c.versionRead) {
            EXPECT_EQ(version.platformId, c.platformId);
            EXPECT_EQ(version.majorVersion, c.major);
            EXPECT_EQ(version.minorVersion, c.minor);
            EXPECT_EQ(version.buildNumber, c.build);
        }
        std::optional<std::u16string> folder = system.GetSystemDirectory();
        EXPECT_EQ(folder.has_value(), c.folder.has_value());
        // A null systemDirectory yields std::nullopt rather than an empty string, which is why
        // presence is checked before the text.
        if (folder && c.folder) {
            EXPECT_EQ(Utf8(*folder), *c.folder);
        }
    }
    // Without a system section at all: the same Windows 10 machine.
    OsVersionInfo version;
    EXPECT_TRUE(Parse("{}")->GetOperatingSystem().GetVersionEx(version));
    EXPECT_EQ(version.majorVersion, 10u);
}

TEST(SnapshotSystem, EnvironmentReferencesExpandByNameWithoutRegardToCase) {
    std::unique_ptr<Machine> machine = Parse(R"({"system": {"environment": {
        "SystemRoot": "C:\\WINDOWS", "ProgramFiles": "C:\\Program Files", "Empty": ""}}})");
    // References are %name% pairs matched without regard to case; an unset name is kept with its
    // percent signs and its closing % is consumed, so in %NotSet%SystemRoot% the SystemRoot% part
    // is not read as a reference; a lone % is copied, %% stays, and an empty value removes its
    // reference.
    const struct {
        std::u16string text;
        std::string expanded;
    } cases[] = {
        {u"%SystemRoot%\\System32\\drivers\\RestHi.sys",
         "C:\\WINDOWS\\System32\\drivers\\RestHi.sys"},
        {u"%SYSTEMROOT%\\x", "C:\\WINDOWS\\x"},
        {u"%ProgramFiles%\\Veltrona\\%systemroot%", "C:\\Program Files\\Veltrona\\C:\\WINDOWS"},
        {u"%NotSet%\\RS5Serv.exe", "%NotSet%\\RS5Serv.exe"},
        {u"%NotSet%SystemRoot%", "%NotSet%SystemRoot%"},
        {u"100% sure", "100% sure"},
        {u"%Empty%x", "x"},
        {u"%%", "%%"},
        {u"no references", "no references"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.text));
        std::optional<std::u16string> expanded =
            machine->GetOperatingSystem().ExpandEnvironmentStrings(c.text);
        // Each of these inputs expands; an unknown reference is left in place rather than treated
        // as an error.
        ASSERT_TRUE(expanded);
        EXPECT_EQ(Utf8(*expanded), c.expanded);
    }
}

TEST(SnapshotSystem, DrivesAreListedInOrderWithTheirTypes) {
    // Type names are lowercase words, and GetLogicalDriveStrings returns the roots in the order
    // listed, not sorted by letter.
    std::unique_ptr<Machine> machine = Parse(R"({"system": {"drives": [
        {"root": "C:\\", "type": "fixed"}, {"root": "A:\\", "type": "removable"},
        {"root": "D:\\", "type": "cdrom"}, {"root": "Z:\\", "type": "remote"},
        {"root": "R:\\", "type": "ramdisk"}, {"root": "U:\\", "type": "unknown"},
        {"root": "N:\\", "type": "noRootDir"}]}})");
    Volumes& volumes = machine->GetVolumes();
    std::vector<std::u16string> roots;
    ASSERT_TRUE(volumes.GetLogicalDriveStrings(roots));
    std::string listed;
    for (const std::u16string& root : roots) {
        listed += Utf8(root) + " ";
    }
    EXPECT_EQ(listed, "C:\\ A:\\ D:\\ Z:\\ R:\\ U:\\ N:\\ ");
    const struct {
        std::u16string root;
        std::uint32_t type;
    } types[] = {
        {u"C:\\", win::DRIVE_FIXED},       {u"c:\\", win::DRIVE_FIXED},
        {u"C:", win::DRIVE_FIXED},         {u"A:\\", win::DRIVE_REMOVABLE},
        {u"D:\\", win::DRIVE_CDROM},       {u"Z:\\", win::DRIVE_REMOTE},
        {u"R:\\", win::DRIVE_RAMDISK},     {u"U:\\", win::DRIVE_UNKNOWN},
        {u"N:\\", win::DRIVE_NO_ROOT_DIR}, {u"Q:\\", win::DRIVE_NO_ROOT_DIR},
    };
    for (const auto& t : types) {
        EXPECT_EQ(volumes.GetDriveType(t.root), t.type) << Utf8(t.root);
    }

    // Absent: the strings read, and there are none; null: they cannot be read.
    EXPECT_TRUE(Parse("{}")->GetVolumes().GetLogicalDriveStrings(roots));
    EXPECT_TRUE(roots.empty());
    EXPECT_FALSE(
        Parse(R"({"system": {"drives": null}})")->GetVolumes().GetLogicalDriveStrings(roots));
}

// The first file has two translations, strings keyed by language and code page, and a fixed block;
// the second has an empty version; the third uses forward slashes and a size beyond 32 bits.
const char kFiles[] = R"({"files": [
    {"path": "C:\\Program Files\\Veltrona\\Restora\\RS5Serv.exe", "size": 4096,
     "version": {"translations": ["040704B0", "040904B0"],
                 "strings": {"040904b0": {"ProductVersion": "7.0.1.2345"},
                             "040704B0": {"ProductVersion": "7,0"}},
                 "fixed": "7.0.1.65535"}},
    {"path": "C:\\WINDOWS\\system32\\drivers\\RestHi.sys", "version": {}},
    {"path": "C:/KeepVault/vault.kv", "size": 5368709120}
]})";

TEST(SnapshotFiles, ListedFilesAndTheirFoldersExistWithoutRegardToCase) {
    std::unique_ptr<Machine> machine = Parse(kFiles);
    Volumes& volumes = machine->GetVolumes();
    // Every folder above a listed file exists but has no size; a partial name such as Veltr is not
    // a folder, while a trailing backslash or different case still matches, and a file listed
    // without a size reads as 0.
    const struct {
        std::u16string path;
        bool exists;
        std::optional<std::uint64_t> size;
    } cases[] = {
        {u"C:\\Program Files\\Veltrona\\Restora\\RS5Serv.exe", true, 4096},
        {u"c:\\program files\\veltrona\\restora\\rs5serv.EXE", true, 4096},
        {u"C:\\Program Files\\Veltrona\\Restora", true, std::nullopt},
        {u"C:\\Program Files\\Veltrona\\Restora\\", true, std::nullopt},
        {u"C:\\Program Files", true, std::nullopt},
        {u"C:\\", true, std::nullopt},
        {u"C:\\WINDOWS\\system32\\drivers\\RestHi.sys", true, 0},
        {u"C:\\KeepVault\\vault.kv", true, 5368709120},
        {u"C:\\Program Files\\Veltrona\\Restora\\RSServ.exe", false, std::nullopt},
        {u"C:\\Program Files\\Veltr", false, std::nullopt},
        {u"D:\\", false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.path));
        EXPECT_EQ(volumes.FileExists(c.path), c.exists);
        // FileSize gives std::nullopt for folders and for missing paths, so it tells files from
        // folders where FileExists cannot.
        EXPECT_EQ(volumes.FileSize(c.path), c.size);
    }
}

TEST(SnapshotFiles, VersionResourcesGiveTheirTranslationsStringsAndFixedBlock) {
    std::unique_ptr<Machine> machine = Parse(kFiles);
    VersionResources& versions = machine->GetVersionResources();
    // The lookup path differs in case from the listed one and still finds the resource.
    std::optional<VersionResource> service =
        versions.GetFileVersionInfo(u"C:\\PROGRAM FILES\\Veltrona\\Restora\\RS5Serv.exe");
    ASSERT_TRUE(service);
    // Translation texts parse as hex, so "040704B0" becomes 0x040704B0, and the lowercase strings
    // key 040904b0 still answers a query for 0x040904B0.
    EXPECT_EQ(service->translations, (std::vector<std::uint32_t>{0x040704B0, 0x040904B0}));
    EXPECT_EQ(QueryVersionString(*service, 0x040904B0, u"ProductVersion"), u"7.0.1.2345");
    ASSERT_TRUE(service->fixed);
    // The fixed text "7.0.1.65535" packs two 16-bit parts per word: 7 and 0 give 0x00070000, and 1
    // and 65535 give 0x0001FFFF.
    EXPECT_EQ(service->fixed->productVersionMS, 0x00070000u);
    EXPECT_EQ(service->fixed->productVersionLS, 0x0001FFFFu);

    std::u16string text;
    std::uint32_t major = 0, minor = 0, build = 0, revision = 0;
    // The text comes from the 040904B0 strings, not from the first-listed translation whose value
    // is "7,0", and the four numbers are parsed from that text, so the revision is 2345 while the
    // fixed block holds 65535.
    EXPECT_TRUE(GetFileProductVersion(versions,
                                      u"C:\\Program Files\\Veltrona\\Restora\\RS5Serv.exe", &text,
                                      13, &major, &minor, &build, &revision));
    EXPECT_EQ(text, u"7.0.1.2345");
    EXPECT_EQ((std::vector<std::uint32_t>{major, minor, build, revision}),
              (std::vector<std::uint32_t>{7, 0, 1, 2345}));
    // GetFileFixedVersion writes the fixed block back as four dotted numbers.
    EXPECT_EQ(GetFileFixedVersion(versions, u"C:\\Program Files\\Veltrona\\Restora\\RS5Serv.exe"),
              u"7.0.1.65535");

    // An empty resource has no fixed block and no strings; an unlisted file, or one listed
    // without a version, has no resource.
    std::optional<VersionResource> driver =
        versions.GetFileVersionInfo(u"C:\\WINDOWS\\system32\\drivers\\RestHi.sys");
    ASSERT_TRUE(driver);
    EXPECT_FALSE(driver->fixed);
    // Without a fixed block the fixed version is empty even though the resource exists.
    EXPECT_FALSE(GetFileFixedVersion(versions, u"C:\\WINDOWS\\system32\\drivers\\RestHi.sys"));
    EXPECT_FALSE(versions.GetFileVersionInfo(u"C:\\KeepVault\\vault.kv"));
    EXPECT_FALSE(versions.GetFileVersionInfo(u"C:\\nothing.exe"));
    EXPECT_FALSE(GetFileProductVersion(versions, u"C:\\nothing.exe", &text, 13, nullptr, nullptr,
                                       nullptr, nullptr));
}

TEST(SnapshotDrivers, LoadedDriversAreEnumeratedInOrderWithinTheTable) {
    // Each loaded name gets an address in list order, and needed counts kDriverAddressBytes per
    // driver, three drivers here, whatever room the table has.
    std::unique_ptr<Machine> machine =
        Parse(R"({"drivers": {"loaded": ["ntoskrnl.exe", "hal.dll", "RwKeys.sys"]}})");
    Drivers& drivers = machine->GetDrivers();
    std::vector<std::uint64_t> addresses;
    std::uint32_t needed = 0;
    ASSERT_TRUE(drivers.EnumDeviceDrivers(addresses, 8192, needed));
    EXPECT_EQ(needed, 3 * kDriverAddressBytes);
    std::string names;
    for (std::uint64_t address : addresses) {
        // value_or turns an address with no name into ? so a gap shows in the joined string.
        names += Utf8(drivers.GetDeviceDriverBaseName(address, 1024).value_or(u"?")) + " ";
    }
    EXPECT_EQ(names, "ntoskrnl.exe hal.dll RwKeys.sys ");
    // A base name is cut as the call cuts it, to the room less its terminator.
    EXPECT_EQ(drivers.GetDeviceDriverBaseName(addresses[2], 4), u"RwK");
    // Addresses 0 and 4 belong to no loaded driver, so no name comes back.
    EXPECT_FALSE(drivers.GetDeviceDriverBaseName(0, 1024));
    EXPECT_FALSE(drivers.GetDeviceDriverBaseName(4, 1024));

    // A table with room for two holds two and tells the room the whole list needs.
    ASSERT_TRUE(drivers.EnumDeviceDrivers(addresses, 2 * kDriverAddressBytes, needed));
    EXPECT_EQ(addresses.size(), 2u);
    EXPECT_EQ(needed, 3 * kDriverAddressBytes);

    // An absent drivers section lists nothing and needs no room, while null makes enumeration
    // fail.
    EXPECT_TRUE(Parse("{}")->GetDrivers().EnumDeviceDrivers(addresses, 8192, needed));
    EXPECT_TRUE(addresses.empty());
    EXPECT_EQ(needed, 0u);
    EXPECT_FALSE(Parse(R"({"drivers": {"loaded": null}})")
                     ->GetDrivers()
                     .EnumDeviceDrivers(addresses, 8192, needed));
}

TEST(SnapshotDrivers, TheRestoreDriverAnswersItsQueryOnVolumeDevicesOnly) {
    const struct {
        std::string restore;
        std::u16string device;
        std::uint32_t code;
        std::uint32_t capacity;
        bool answers;
        std::vector<std::uint8_t> output;
        win::ErrorCode lastError;
    } cases[] = {
        {R"({"answer": "04 00 00 00"})",
         u"\\\\.\\C:",
         kRestoreSealedDrivesControl,
         4,
         true,
         {4, 0, 0, 0},
         0},
        {R"({"answer": "04 00 00 00"})",
         u"\\\\.\\d:",
         kRestoreSealedDrivesControl,
         4,
         true,
         {4, 0, 0, 0},
         0},
        {R"({"answer": "01 02"})", u"\\\\.\\C:", kRestoreSealedDrivesControl, 4, true, {1, 2}, 0},
        {R"({"answer": "04 00 00 00 00"})",
         u"\\\\.\\C:",
         kRestoreSealedDrivesControl,
         4,
         false,
         {},
         win::ERROR_INSUFFICIENT_BUFFER},
        {R"({"answer": "04 00 00 00"})",
         u"\\\\.\\C:",
         0x70000,
         4,
         false,
         {},
         win::ERROR_NOT_SUPPORTED},
        {R"({"answer": "04 00 00 00"})",
         u"C:\\",
         kRestoreSealedDrivesControl,
         4,
         false,
         {},
         static_cast<win::ErrorCode>(win::ERROR_FILE_NOT_FOUND)},
        {"null", u"\\\\.\\C:", kRestoreSealedDrivesControl, 4, false, {}, win::ERROR_NOT_SUPPORTED},
    };
    // Pins kRestoreSealedDrivesControl to its numeric value so that a change to the constant shows
    // up here.
    EXPECT_EQ(kRestoreSealedDrivesControl, 0x7200Cu);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.restore + " " + Utf8(c.device));
        std::unique_ptr<Machine> machine = Parse(R"({"restoreDriver": )" + c.restore + "}");
        // Output and error start with stray values so each case proves the call replaces both: a
        // failure empties the output, and a success sets the error to 0.
        std::vector<std::uint8_t> output{9};
        win::ErrorCode lastError = 12345;
        EXPECT_EQ(machine->GetVolumes().DeviceIoControl(c.device, c.code, {}, c.capacity, output,
                                                        lastError),
                  c.answers);
        EXPECT_EQ(output, c.output);
        EXPECT_EQ(lastError, c.lastError);
    }
}

TEST(SnapshotDevices, InterfaceSetsOpenUnlessTheFileSaysNot) {
    // Both interface sets open by default; setting either flag to false makes only that class
    // fail.
    const struct {
        std::string devices;
        bool volumes;
        bool disks;
    } cases[] = {
        {"{}", true, true},
        {R"({"volumeInterfaces": false})", false, true},
        {R"({"diskInterfaces": false, "volumeInterfaces": true})", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.devices);
        std::unique_ptr<Machine> machine = Parse(R"({"devices": )" + c.devices + "}");
        EXPECT_EQ(machine->GetDevices().OpenDeviceInterfaceSet(DeviceInterfaceClass::Volume),
                  c.volumes);
        EXPECT_EQ(machine->GetDevices().OpenDeviceInterfaceSet(DeviceInterfaceClass::Disk),
                  c.disks);
    }
}

// The example of the snapshot documentation, field by field.
TEST(SnapshotFixtures, MakerPlatformGivesEveryPartItDescribes) {
    std::string error;
    // The fixture directory comes from QUORVANE_SNAPSHOT_FIXTURES; OpenSnapshotMachine reads the
    // snapshot from a file and reports failure through the same error string.
    std::unique_ptr<Machine> machine = OpenSnapshotMachine(
        std::string(QUORVANE_SNAPSHOT_FIXTURES) + "/maker-platform.json", error);
    ASSERT_TRUE(machine) << error;
    OsVersionInfo version;
    ASSERT_TRUE(machine->GetOperatingSystem().GetVersionEx(version));
    EXPECT_EQ(version.platformId, win::VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(machine->GetOperatingSystem().ExpandEnvironmentStrings(u"%ProgramFiles%\\V"),
              u"C:\\Program Files\\V");
    std::vector<std::u16string> roots;
    ASSERT_TRUE(machine->GetVolumes().GetLogicalDriveStrings(roots));
    EXPECT_EQ(roots, (std::vector<std::u16string>{u"C:\\", u"D:\\"}));
    EXPECT_EQ(machine->GetVolumes().GetDriveType(u"D:\\"), win::DRIVE_CDROM);
    EXPECT_EQ(GetFileFixedVersion(machine->GetVersionResources(),
                                  u"C:\\Program Files\\Veltrona\\Restora\\RS5Serv.exe"),
              u"7.0.1.2345");
    std::unique_ptr<ServiceManager> manager;
    // The fixture makes the manager fail with ERROR_ACCESS_DENIED, so no service is opened here.
    EXPECT_EQ(machine->GetServices().OpenManager(win::GENERIC_READ, manager),
              static_cast<win::ErrorCode>(win::ERROR_ACCESS_DENIED));
    std::vector<std::uint64_t> addresses;
    std::uint32_t needed = 0;
    ASSERT_TRUE(machine->GetDrivers().EnumDeviceDrivers(addresses, 8192, needed));
    // at(1) throws if the fixture lists fewer than two drivers, which fails the test instead of
    // reading past the end.
    EXPECT_EQ(machine->GetDrivers().GetDeviceDriverBaseName(addresses.at(1), 1024), u"RwKeys.sys");
    std::vector<std::uint8_t> mask;
    win::ErrorCode lastError = 0;
    EXPECT_TRUE(machine->GetVolumes().DeviceIoControl(u"\\\\.\\C:", kRestoreSealedDrivesControl, {},
                                                      4, mask, lastError));
    EXPECT_EQ(mask, (std::vector<std::uint8_t>{4, 0, 0, 0}));
    EXPECT_TRUE(machine->GetDevices().OpenDeviceInterfaceSet(DeviceInterfaceClass::Disk));
}

TEST(SnapshotSystem, MalformedSectionsAreRefusedWithTheirPlace) {
    // Errors name the JSON path of the bad value and the reason; drive types are case-sensitive,
    // environment names and file paths collide without regard to case or slash style, translations
    // need a full language and code page so "0409" and "0409x4B0" fail, and fixed versions need
    // exactly four numbers, each at most 65535.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"system": []})", "system: expected an object"},
        {R"({"system": {"drive": []}})", "system.drive: unknown field"},
        {R"({"system": {"version": {"major": "10"}}})", "system.version.major: expected a number"},
        {R"({"system": {"version": {"platform": 2}}})", "system.version.platform: unknown field"},
        {R"({"system": {"systemDirectory": 3}})", "system.systemDirectory: expected a string"},
        {R"({"system": {"environment": ["a"]}})", "system.environment: expected an object"},
        {R"({"system": {"environment": {"Path": 1}}})",
         "system.environment.Path: expected a string"},
        {R"({"system": {"environment": {"Path": "a", "PATH": "b"}}})",
         "system.environment.PATH: the variable is given twice"},
        {R"({"system": {"drives": [{"root": "C:\\"}]}})", "system.drives[0].type: missing"},
        {R"({"system": {"drives": [{"root": "C:\\", "type": "Fixed"}]}})",
         "system.drives[0].type: expected \"unknown\""},
        {R"({"system": {"drives": [{"root": "", "type": "fixed"}]}})",
         "system.drives[0].root: a drive needs a root"},
        {R"({"files": {}})", "files: expected an array"},
        {R"({"files": [{"size": 1}]})", "files[0].path: missing"},
        {R"({"files": [{"path": "C:\\a", "size": -1}]})", "files[0].size: out of range"},
        {R"({"files": [{"path": "C:\\a", "sise": 1}]})", "files[0].sise: unknown field"},
        {R"({"files": [{"path": "C:\\a"}, {"path": "c:/A"}]})",
         "files[1].path: the file is listed twice"},
        {R"({"files": [{"path": "C:\\a", "version": {"translation": []}}]})",
         "files[0].version.translation: unknown field"},
        {R"({"files": [{"path": "C:\\a", "version": {"translations": ["0409"]}}]})",
         "files[0].version.translations[0]: expected a language and code page"},
        {R"({"files": [{"path": "C:\\a", "version": {"translations": ["0409x4B0"]}}]})",
         "files[0].version.translations[0]: expected a language and code page"},
        {R"({"files": [{"path": "C:\\a", "version": {"strings": {"English": {}}}}]})",
         "files[0].version.strings.English: expected a language and code page"},
        {R"({"files": [{"path": "C:\\a", "version": {"strings": {"040904B0": {"P": 7}}}}]})",
         "files[0].version.strings.040904B0.P: expected a string"},
        {R"({"files": [{"path": "C:\\a", "version": {"fixed": "7.0.1"}}]})",
         "files[0].version.fixed: expected four numbers"},
        {R"({"files": [{"path": "C:\\a", "version": {"fixed": "7.0.1.65536"}}]})",
         "files[0].version.fixed: expected four numbers"},
        {R"({"files": [{"path": "C:\\a", "version": {"fixed": "7.0.1.2.3"}}]})",
         "files[0].version.fixed: expected four numbers"},
        {R"({"drivers": {"load": []}})", "drivers.load: unknown field"},
        {R"({"drivers": {"loaded": ["a", 2]}})", "drivers.loaded[1]: expected a string"},
        {R"({"restoreDriver": {}})", "restoreDriver.answer: missing"},
        {R"({"restoreDriver": {"answer": "4 0"}})", "restoreDriver.answer: hex bytes need two"},
        {R"({"restoreDriver": {"answer": "04", "code": 1}})", "restoreDriver.code: unknown field"},
        {R"({"devices": {"volumeInterfaces": 0}})",
         "devices.volumeInterfaces: expected true or false"},
        {R"({"devices": {"diskInterface": false}})", "devices.diskInterface: unknown field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseSnapshotMachine(c.text, error));
        // Only the start of the message is compared, so trailing detail may follow the place and
        // reason.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << "whole error: " << error;
    }
}

}  // namespace
