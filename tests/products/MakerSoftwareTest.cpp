/*
 * Checks the section the product writer makes for machines opened from JSON snapshot fixtures,
 * plus two helpers it relies on. SectionOf opens a fixture, has ReportVeltronaSoftware write into
 * a Xml_Maker_StraightThrough, and requires exactly one element below the document root. Render
 * turns that element's children into indented text lines, so a whole section compares as one
 * string. Each parameterized case expects the program's own group, built by QuorvaneGroup,
 * followed by the groups its fixture should give. Several cases share the expected-text constants,
 * which are built from one another.
 */
#include "products/MakerSoftware.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/TextEncoding.h"
#include "platform/machine/Machine.h"
#include "platform/snapshot/SnapshotMachine.h"
#include "platform/version/BuildVersion.h"
#include "report/Node.h"
#include "report/Xml_Maker_StraightThrough.h"
#include "tests/report/AttributeOf.h"

namespace {

// The program path handed to the writer. It comes back as the InstallDir value of the first group,
// so QuorvaneGroup must read this same constant.
constexpr char16_t kProgramPath[] = u"C:\\Program Files\\Veltrona\\Quorvane\\Quorvane.exe";

// One line per element below the section, indented by depth: the element, its Name after a
// colon, its Value after "=", a list's type and column captions in brackets, then any other
// attribute. Sections compare as a whole, so a row too many or out of place shows.
void Render(const Node& node, int depth, std::string& out) {
    // Each level of depth adds two spaces. The section's own children start at depth 0, so
    // top-level groups have no indent.
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    line += Utf16ToUtf8(node.GetName());
    std::string rest;
    std::string type, itemCaption, valueCaption;
    bool captions = false;
    // Attributes are handled in the order GetAttributes yields them. Name is added to the line at
    // once, while Value, Type and the captions are held back so their place in the output does not
    // depend on that order.
    for (const auto& [name, value] : node.GetAttributes()) {
        std::string text = Utf16ToUtf8(value);
        if (name == u"Name") {
            line += ": " + text;
        } else if (name == u"Value") {
            // The value goes in front of whatever rest already holds. An element named Volume0
            // with Name "C:" and Value "Sealed" renders as "Volume0: C: = Sealed", even when some
            // other attribute came before Value.
            rest = " = " + text + rest;
        } else if (name == u"Type") {
            // Type keeps a trailing space to separate it from the item caption, as in
            // "[List-Two-Column Item|Value]". An empty item caption still leaves that space, as in
            // "[List-One-Column |Filter(s)]".
            type = text + " ";
        } else if (name == u"ItemCaption") {
            itemCaption = text;
            captions = true;
        } else if (name == u"ValueCaption") {
            valueCaption = text;
            captions = true;
        } else {
            // Any other attribute is appended as name=value after the bracket, as EmptyTable=true
            // shows in the admin-console case.
            rest += " " + Utf16ToUtf8(name) + "=" + text;
        }
    }
    // The bracket appears when there is a type or either caption. A missing caption leaves its
    // side of the bar empty rather than dropping the bar.
    if (captions || !type.empty()) {
        line += " [" + type + itemCaption + "|" + valueCaption + "]";
    }
    // The line is built in this order: name, bracket, then value, then other attributes. Every
    // expected string below is written in that order.
    out += line + rest + "\n";
    // Children are rendered in index order, one level deeper, so a child out of place or repeated
    // changes the text.
    for (unsigned i = 0; i < node.GetChildCount(); ++i) {
        Render(*node.GetChild(i), depth + 1, out);
    }
}

// The group every fixture is expected to produce first. Its version comes from the build version
// constants, so the expectation follows whatever build is tested rather than a fixed number.
std::string QuorvaneGroup() {
    return "Quorvane: Veltrona Quorvane [Item|Value]\n"
           "  Version: Version = " +
           std::to_string(kBuildVersionMajor) + "." + std::to_string(kBuildVersionMinor) + "." +
           std::to_string(kBuildVersionHotfix) + "." + std::to_string(kBuildVersionBuild) +
           "\n"
           "  InstallDir: File Path = " +
           Utf16ToUtf8(kProgramPath) + "\n";
}

// Fixtures are read from the maker folder under QUORVANE_SNAPSHOTS. A failure to open is recorded
// with the loader's error text, and a null machine is returned for the caller to check.
std::unique_ptr<Machine> OpenFixture(const std::string& name) {
    std::string error;
    std::unique_ptr<Machine> machine =
        OpenSnapshotMachine(std::string(QUORVANE_SNAPSHOTS) + "/maker/" + name, error);
    EXPECT_TRUE(machine) << error;
    return machine;
}

// The section written for the machine of a fixture, rendered; empty when the fixture does
// not open or the section is not where it belongs.
std::string SectionOf(const std::string& fixture) {
    // A fixture that does not open gives an empty string, which cannot equal the expected text
    // because that always begins with the program's group.
    std::unique_ptr<Machine> machine = OpenFixture(fixture);
    if (!machine) {
        return {};
    }
    Xml_Maker_StraightThrough writer;
    // Every fixture, none.json included, is expected to count as having a product installed before
    // the section is written.
    EXPECT_TRUE(IsAnyVeltronaProductInstalled(*machine));
    ReportVeltronaSoftware(*machine, writer, kProgramPath);
    Node* root = writer.GetDocumentElement();
    // Anything other than exactly one child of the document root fails here, and rendering is
    // skipped.
    if (!root || root->GetChildCount() != 1) {
        ADD_FAILURE() << "one section expected";
        return {};
    }
    const Node& section = *root->GetChild(0);
    EXPECT_EQ(section.GetName(), u"Class");
    EXPECT_EQ(AttributeOf(section, u"ClassName"), u"Veltrona Software");
    // Only the section's children are rendered, at depth 0. The section element's own name and
    // ClassName are checked separately above and never appear in the text.
    std::string out;
    for (unsigned i = 0; i < section.GetChildCount(); ++i) {
        Render(*section.GetChild(i), 0, out);
    }
    return out;
}

// A case names a fixture file and the text expected after the program's own group. An empty string
// means that group alone.
struct SectionCase {
    const char* fixture;
    const char* groups;  // the groups after the program's own
};

// Cases are named by their fixture in test listings.
void PrintTo(const SectionCase& c, std::ostream* out) {
    *out << c.fixture;
}

// A parameterized suite over kSectionCases; each parameter is one SectionCase.
class MakerSoftwareSection : public testing::TestWithParam<SectionCase> {};

TEST_P(MakerSoftwareSection, WritesTheGroupsOfTheProductsInstalled) {
    const SectionCase& c = GetParam();
    // The comparison is of whole strings, so an extra, missing or reordered line anywhere fails
    // the case.
    EXPECT_EQ(SectionOf(c.fixture), QuorvaneGroup() + c.groups);
}

// Shared by the three not-ready fixtures that still have an administration install. The two other
// not-ready fixtures expect nothing beyond the program's group.
constexpr char kAdminOfNotReady[] =
    "Restora0: Veltrona Restora Administration [Item|Value]\n"
    "  InstFolder-1: Administrative Services = There were no administrative services detected.\n"
    "  InstFolder-3: Configuration Administrators [List-Two-Column Name|Path]\n"
    "    InstFolder0: Install Directory = C:\\Restora Admin\n"
    "    InstFolder1: Product name = Restora Enterprise\n";

// The group common to the sealed, unsealed, without-driver and buffers fixtures. Those cases add
// only their volume lines after it.
constexpr char kOneRestoraService[] =
    "Restora0: Veltrona Restora [Item|Value]\n"
    "  ServiceName0: RS5Serv [List-Two-Column Item|Value]\n"
    "    ServicePath: Service Path = C:\\Restora\\RS5Serv.exe\n"
    "    Status: Service Status = The service, RS5Serv, is running.\n"
    "    ServiceVer: Service Version = Not available!!\n"
    "  InstFolder0: Install Folder = C:\\Restora\\\n";

// The sealed, unsealed and without-driver cases differ only in the state shown for volumes C: and
// E:.
const std::string kSealedDrives = std::string(kOneRestoraService) +
                                  "  Volumes: Lettered Volumes [List-Two-Column Volume|State]\n"
                                  "    Volume0: C: = Sealed\n"
                                  "    Volume1: E: = Unsealed\n";
const std::string kUnsealedDrives = std::string(kOneRestoraService) +
                                    "  Volumes: Lettered Volumes [List-Two-Column Volume|State]\n"
                                    "    Volume0: C: = Unsealed\n"
                                    "    Volume1: E: = Unsealed\n";
const std::string kNormalDrives = std::string(kOneRestoraService) +
                                  "  Volumes: Lettered Volumes [List-Two-Column Volume|State]\n"
                                  "    Volume0: C: = Normal\n"
                                  "    Volume1: E: = Normal\n";

// The buffers case has two groups numbered 0 and 1, around a loadin group. Its last version is
// "9." followed by 257 nines, and the whole long value is expected to come out as written.
const std::string kBuffers =
    "RWLoadIn: Veltrona Runwarden Loadin [Item|Value]\n"
    "  Version: Version = 2.0\n" +
    std::string(kOneRestoraService) +
    "  Volumes: Lettered Volumes [List-Two-Column Volume|State]\n"
    "    Volume0: C: = Normal\n"
    "    Volume1: E: = KeepVault\n"
    "  KpVaults: KeepVault Volume(s) [List-Two-Column Volume|Host and Size]\n"
    "    Volume0: 7 = File: C:\\seven.kv does not exist.\n"
    "    Volume0: e = File: C:\\e.kv does not exist.\n"
    "Restora1: Veltrona Restora Administration [Item|Value]\n"
    "  InstFolder-1: Administrative Services = There were no administrative services detected.\n"
    "  InstFolder-3: Configuration Administrators [List-Two-Column Name|Path]\n"
    "    InstFolder0: Install Directory = Not available.\n"
    "    InstFolder1: Product name = Restora Server Enterprise\n"
    "    InstFolder2: Version = 9." +
    std::string(257, '9') + "\n";

// Several entries hold c_str pointers into the std::string constants above. Those constants are
// defined earlier in this file, so they are already initialized, and stay alive, when this array
// is built.
const SectionCase kSectionCases[] = {
    {"none.json", ""},
    {"restora.json",
     "Restora0: Veltrona Restora [Item|Value]\n"
     "  ServiceName0: RS5Serv [List-Two-Column Item|Value]\n"
     "    ServicePath: Service Path = C:\\Program Files\\Veltrona\\Restora\\RS5Serv.exe\n"
     "    DeleteFlag: Service Flag = The service, RS5Serv, is marked for deletion.\n"
     "    Status: Service Status = The service, RS5Serv, is running.\n"
     "    ServiceVer: Service Version = 7.0.1.2345\n"
     "  ServiceName1: RSServ [List-Two-Column Item|Value]\n"
     "    ServicePath: Service Path = C:\\Program Files\\Veltrona\\Restora\\RSServ.exe\n"
     "    Status: Service Status = The service, RSServ, is not running.\n"
     "    ServiceVer: Service Version = Not available!!\n"
     "  DriverName0: PlatDrv [List-Two-Column Item|Value]\n"
     "    DriverPath: Driver Path = C:\\WINDOWS\\system32\\drivers\\PlatDrv.sys\n"
     "    DriverVer: Driver Version = 7.0.1.2300\n"
     "  DriverName1: KpVault [List-Two-Column Item|Value]\n"
     "    DriverPath: Driver Path = C:\\WINDOWS\\system32\\drivers\\KpVault.sys\n"
     "    DeleteFlag: Driver Flag = The driver, KpVault, is marked for deletion.\n"
     "    DriverVer: Driver Version = Not available!!\n"
     "  InstFolder2: Install Folders [List-Two-Column Item|Value]\n"
     "    InstFolder0: Install Folder = C:\\Program Files\\Veltrona\\Restora\\\n"
     "    InstFolder1: Install Folder = C:\\Program Files\\Veltrona\\Restora\\\n"
     "  FilterClass2: Mouse Filters [List-One-Column |Filter(s)]\n"
     "    FilterName0 = PlatMou\n"
     "    FilterName1 = mouclass\n"
     "  DuravolSys: System File = C:\\Duravol\\dv.sys\n"
     "  LOGONDLL: LogonDll = C:\\WINDOWS\\system32\\LogonDll.dll is installed but does not exist "
     "in C:\\WINDOWS\\system32.\n"
     "  Volumes: Lettered Volumes [List-Two-Column Volume|State]\n"
     "    Volume0: C: = KeepVault\n"
     "    Volume1: E: = Unsealed\n"
     "  KpVaults: KeepVault Volume(s) [List-Two-Column Volume|Host and Size]\n"
     "    Volume0: C = File: C:\\KeepVault\\c.kv, Size: 3MBs.\n"
     "    Volume0: K = File: C:\\KeepVault\\k.kv does not exist.\n"
     "    Volume0: M = File: D:\\m.kv does not exist.\n"},
    {"restora-sealed.json", kSealedDrives.c_str()},
    {"restora-unsealed.json", kUnsealedDrives.c_str()},
    {"restora-without-driver.json", kNormalDrives.c_str()},
    {"buffers.json", kBuffers.c_str()},
    // The administration section needs neither device set nor a recent Windows.
    {"not-ready-no-drives.json", ""},
    {"not-ready-no-manager.json", ""},
    {"not-ready-no-volume-set.json", kAdminOfNotReady},
    {"not-ready-no-disk-set.json", kAdminOfNotReady},
    {"not-ready-old-windows.json", kAdminOfNotReady},
    {"admin-configuration-only.json",
     "Restora0: Veltrona Restora Administration [Item|Value]\n"
     "  InstFolder-1: Administrative Services = There were no administrative services detected.\n"
     "  InstFolder-3: Configuration Administrators [List-Two-Column Name|Path]\n"
     "    InstFolder0: Install Directory = C:\\Program Files\\Veltrona\\Restora Admin\n"
     "    InstFolder1: Product name = Restora Enterprise\n"
     "    InstFolder2: Version = 6.5.0\n"},
    {"admin-console.json",
     "Restora0: Veltrona Restora Administration [Item|Value] EmptyTable=true\n"
     "  ServiceName0: RS5Server [List-Two-Column Item|Value]\n"
     "    ServicePath: Service Path = C:\\Program Files\\Veltrona\\Console\\RS5Server.exe\n"
     "    Status: Service Status = The service, RS5Server, is running.\n"
     "    ServiceVer: Service Version = 5.2.0.88\n"
     "  InstFolder-3: Configuration Administrators [List-Two-Column Name|Path]\n"
     "    InstFolder0: Install Directory = C:\\Restora Pro\n"
     "    InstFolder1: Product name = Restora Pro\n"},
    {"admin-two-editions.json",
     "Restora0: Veltrona Restora Administration [Item|Value]\n"
     "  InstFolder-1: Administrative Services = There were no administrative services detected.\n"
     "  InstFolder-3: Configuration Administrators [List-Two-Column Name|Path]\n"
     "    InstFolder0: Install Directory = D:\\Restora 6\n"
     "    InstFolder1: Product name = Restora 6 Enterprise\n"
     "    InstFolder2: Version = 6.0\n"},
    {"admin-image-without-slash.json",
     "Restora0: Veltrona Restora Administration [Item|Value]\n"
     "  ServiceName0: RSServer [List-Two-Column Item|Value]\n"
     "    ServicePath: Service Path = rsserver.exe\n"
     "    Status: Service Status = The service, RSServer, is not running.\n"
     "    ServiceVer: Service Version = Not available!!\n"
     "  InstFolder-1: Administrative Services = There were no administrative services detected.\n"
     "  InstFolder-2: Configuration Administrators = There were no configuration administrator "
     "installations detected.\n"},
    {"products.json",
     "RWLoadIn: Veltrona Runwarden Loadin [Item|Value]\n"
     "  Version: Version = 2.1.0\n"
     "  InstallDir: Install directory = C:\\Apps\\Runwarden\n"
     "  LastModified: Last modified = 20240301\n"
     "SleepwiseLoadIn: Veltrona Sleepwise Loadin [Item|Value]\n"
     "  Version: Version = 1.4\n"
     "  InstallDir: Install directory = C:\\Apps\\Sleepwise LoadIn\n"
     "  LastModified: Last modified = 20230105\n"
     "GatekindLoadIn: Veltrona Gatekind Loadin [Item|Value]\n"
     "  Version: Version = 3.0.2\n"
     "  InstallDir: Install directory = C:\\Apps\\Gatekind LoadIn\n"
     "RW: Veltrona Runwarden [Item|Value]\n"
     "  Version: Version = 8.3.1\n"
     "  InstallDir: Install directory = C:\\Program Files\\Veltrona\\Runwarden\n"
     "  LastModified: Last modified = 20240612\n"
     "  StatusOfService: Status of service = Service RwCore is running\n"
     "  ServiceName0: RwKeys2 [List-Two-Column Item|Value]\n"
     "    ServicePath: Driver Path = C:\\WINDOWS\\system32\\drivers\\RwKeys.sys\n"
     "    StatusOfService: Driver Status = Driver RwKeys2 is running\n"
     "  ServiceName1: RwPoint99 [List-Two-Column Item|Value]\n"
     "    ServicePath: Driver Path = C:\\WINDOWS\\system32\\drivers\\RwPoint.sys\n"
     "    StatusOfService: Driver Status = Driver RwPoint99 is not running\n"
     "  ServiceName2: RwSieve [List-Two-Column Item|Value]\n"
     "    ServicePath: Driver Path = C:\\WINDOWS\\system32\\drivers\\RwSieve.sys\n"
     "    StatusOfService: Driver Status = Driver RwSieve is not running\n"
     "Sleepwise: Veltrona Sleepwise [Item|Value]\n"
     "  Version: Version = 5.0\n"
     "  LastModified: Last modified = 20220909\n"
     "  DriverName: Driver name = Sleepwise Input\n"
     "  DriverStatus: Driver status = Running\n"
     "Parlance: Veltrona Parlance [Item|Value]\n"
     "  Version: Version = 3.2.0.15\n"
     "  InstallDir: Install directory = C:\\Program Files\\Parlance\n"
     "  DriverName: Driver name = vgaecho\n"
     "  DriverStatus: Driver status = Running\n"
     "  TypeOfClient: Type of client = Teacher\n"
     "  ChannelNumbers: Channel numbers = 3 7 \n"
     "  VideoDriverInstalled: Video driver installed = Yes\n"
     "Gatekind: Veltrona Gatekind [Item|Value]\n"
     "  Version: Version = 9.1\n"
     "  InstallDir: Install directory = C:\\Program Files\\Veltrona\\Gatekind\n"
     "  LastModified: Last modified = 20210417\n"
     "  StatusOfService: Status of service = Stopped\n"
     "VeltronaHubdesk: Veltrona Hubdesk [Item|Value]\n"
     "  Version: Version = 2.5.7\n"
     "  LastModified: Last modified = 20240820\n"
     "  InstallDir: Install directory = C:\\Program Files\\Veltrona\\Hubdesk\n"
     "  DotNet: Is .NET installed? = Yes\n"
     "  SQL: Is SQL express installed? = Yes\n"
     "VeltronaHubdeskAgent: Veltrona Hubdesk Agent [Item|Value]\n"
     "  Version: Version = 2.5.1\n"
     "  InstallDir: Install directory = C:\\Program Files\\Veltrona\\Hubdesk Agent\n"
     "  DotNet: Is .NET installed? = Yes\n"
     "NovelPlugin: Veltrona Restora Snap-in for Novell ConsoleOne Workstation Agent "
     "[Item|Value]\n"
     "  Version: Version = 7.0\n"
     "  InstallDir: Install directory = C:\\Novell\\ZENworks\\Restora\n"
     "  LastModified: Last modified = 20190203\n"
     "  ServiceName: Service Name = Restora Plugin for ZENworks Agent\n"
     "  StatusOfService: Status of service = The service, Restora Plugin for ZENworks Agent, "
     "Running.\n"},
    {"parlance-student.json",
     "Parlance: Veltrona Parlance [Item|Value]\n"
     "  InstallDir: Install directory = C:\\Parlance\n"
     "  TypeOfClient: Type of client = Student\n"
     "  ChannelNumbers: Channel numbers = 12\n"
     "  VideoDriverInstalled: Video driver installed = ?\n"},
    {"parlance-without-program.json", ""},
    {"novell-second-code.json",
     "NovelPlugin: Veltrona Restora Snap-in for Novell ConsoleOne [Item|Value]\n"
     "  Version: Version = 6.2\n"
     "  LastModified: Last modified = 20180515\n"},
    {"runwarden-drivers-unreadable.json",
     "RW: Veltrona Runwarden [Item|Value]\n"
     "  Version: Version = 8.0\n"
     "  StatusOfService: Status of service = Service RwCore is not running\n"},
};

// Test names come from the fixture names, so a failing case shows as, for example,
// Fixtures/MakerSoftwareSection.WritesTheGroupsOfTheProductsInstalled/not_ready_no_drives.
INSTANTIATE_TEST_SUITE_P(Fixtures, MakerSoftwareSection, testing::ValuesIn(kSectionCases),
                         [](const testing::TestParamInfo<SectionCase>& param) {
                             std::string name = param.param.fixture;
                             // Everything from the first dot on is dropped, which removes the
                             // ".json" that every fixture here carries.
                             name.resize(name.find('.'));
                             for (char& c : name) {
                                 // A hyphen becomes an underscore because gtest parameter names
                                 // may hold only letters, digits and underscores; "restora-sealed"
                                 // becomes "restora_sealed".
                                 if (c == '-') {
                                     c = '_';
                                 }
                             }
                             return name;
                         });

// A quoted command yields the folder of the quoted program without its trailing backslash, and a
// command with no backslash comes back whole. When the only backslash is the first character, the
// folder between it and the last backslash is empty, whether or not the path is quoted.
TEST(RosterCommandFolder, TakesTheQuotedProgramsFolder) {
    struct Case {
        std::u16string_view command;
        std::u16string_view folder;
    };
    const Case cases[] = {
        {u"\"C:\\Apps\\X\\tool.exe\" \"%1\"", u"C:\\Apps\\X"},
        {u"tool.exe", u"tool.exe"},
        // No character stands between the first and the last backslash.
        {u"\\tool.exe", u""},
        {u"\"\\tool.exe\"", u""},
        {u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.command));
        EXPECT_EQ(RosterCommandFolder(c.command), c.folder);
    }
}

// The loaded drivers are read into a table of 1024 entries: a list that fills it may have more
// and is not looked at, so Runwarden's group then holds no driver group.
TEST(GetLoadedDriverStatus, ReadsOnlyAListThatFitsItsTable) {
    // The list holds exactly `loaded` entries: loaded - 1 filler drivers followed by RwSieve.sys.
    // With 1023 entries it fits the table; with 1024 it fills the table and is ignored.
    for (int loaded : {1023, 1024}) {
        SCOPED_TRACE(loaded);
        std::string names;
        for (int i = 1; i < loaded; ++i) {
            names += "\"driver" + std::to_string(i) + ".sys\", ";
        }
        names += "\"RwSieve.sys\"";
        std::string error;
        // A machine with just the service RwSieve and the built-up driver list. No other part of
        // the snapshot is needed for the driver status to be read.
        std::unique_ptr<Machine> machine = ParseSnapshotMachine(
            "{\"services\": {\"list\": [{\"name\": \"RwSieve\", \"state\": 4}]}, "
            "\"drivers\": {\"loaded\": [" +
                names + "]}}",
            error);
        ASSERT_TRUE(machine) << error;
        std::vector<std::pair<std::u16string, std::u16string>> drivers;
        // `found` tells whether the list was read at all. The pairs carry their values in
        // `second`.
        bool found = GetLoadedDriverStatus(*machine, drivers);
        if (loaded == 1023) {
            ASSERT_TRUE(found);
            // With the list read, RwSieve yields three pairs in order: driver name, path under the
            // system32 drivers folder, and status text.
            ASSERT_EQ(drivers.size(), 3u);
            EXPECT_EQ(drivers[0].second, u"RwSieve");
            EXPECT_EQ(drivers[1].second, u"C:\\WINDOWS\\system32\\drivers\\RwSieve.sys");
            EXPECT_EQ(drivers[2].second, u"Driver RwSieve is running");
        } else {
            // A list that fills the table gives false and leaves the vector empty, not partly
            // filled.
            EXPECT_FALSE(found);
            EXPECT_TRUE(drivers.empty());
        }
    }
}

}  // namespace
