#include "platform/linux/PackageRegistry.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/linux/parsers/DpkgStatusParser.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every lookup in these tests goes to the LocalMachine root.
constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;
// Going by the expectations below, native-architecture packages land here, and so does every
// package when no native architecture can be found.
constexpr char16_t kNative[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Going by the expectations below, packages of other architectures land here.
constexpr char16_t kWow[] = u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Joins the fields with '|' so each case can state its expected packages as plain strings; a
// missing size shows as "-". For example, "a||||1|||-" means only Package and Version were set.
std::string Summary(const DpkgPackage& package) {
    std::string size =
        package.installedSizeKiB ? std::to_string(*package.installedSizeKiB) : std::string("-");
    return package.name + "|" + package.status + "|" + package.architecture + "|" +
           package.multiArch + "|" + package.version + "|" + package.maintainer + "|" +
           package.homepage + "|" + size;
}

TEST(DpkgStatusParser, ReadsTheFieldsOfEachParagraph) {
    struct Case {
        const char* what;
        std::string_view text;
        std::vector<std::string> packages;
    };
    // In the size cases, a value is kept only when the whole field is a decimal number that fits
    // in 32 bits. 4294967295 is kept, but 4294967296 (one more) is dropped, as are 12k, -1 and an
    // empty value.
    const Case cases[] = {
        {"every field",
         "Package: a\nStatus: install ok installed\nArchitecture: amd64\nMulti-Arch: same\n"
         "Version: 1.0\nMaintainer: M <m@x.org>\nHomepage: https://h.org\nInstalled-Size: 12\n",
         {"a|install ok installed|amd64|same|1.0|M <m@x.org>|https://h.org|12"}},
        {"CR LF line ends, no final line end",
         "Package: a\r\nVersion: 1\r\n\r\nPackage: b",
         {"a||||1|||-", "b|||||||-"}},
        {"field names in any case, blanks trimmed",
         "package:   a  \nVERSION:1\t\n",
         {"a||||1|||-"}},
        {"continuation lines are not fields",
         "Package: a\nDescription: x\n Homepage: no\n\tVersion: no\n",
         {"a|||||||-"}},
        {"colon inside a value",
         "Package: a\nHomepage: https://x.org:8080/p\n",
         {"a||||||https://x.org:8080/p|-"}},
        {"line without colon ignored", "Package: a\ngarbage\nVersion: 1\n", {"a||||1|||-"}},
        {"paragraph without Package left out", "Version: 1\n\nPackage: b\n", {"b|||||||-"}},
        {"runs of blank lines",
         "\n\nPackage: a\n \t\n\nPackage: b\n\n\n",
         {"a|||||||-", "b|||||||-"}},
        {"sizes that do not fit",
         "Package: a\nInstalled-Size: 12k\n\nPackage: b\nInstalled-Size: 4294967296\n\n"
         "Package: c\nInstalled-Size: 4294967295\n\nPackage: d\nInstalled-Size:\n\n"
         "Package: e\nInstalled-Size: -1\n",
         {"a|||||||-", "b|||||||-", "c|||||||4294967295", "d|||||||-", "e|||||||-"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        // Packages are summarized in the order the parser returns them, so the comparison below
        // checks both count and order.
        for (const DpkgPackage& package : ParseDpkgStatus(c.text)) {
            got.push_back(Summary(package));
        }
        EXPECT_EQ(got, c.packages);
    }
}

// Every package whose files are on the machine counts, whatever is wanted of it.
TEST(DpkgStatusParser, PackagesWhoseFilesAreInstalledCount) {
    struct Case {
        std::string_view status;
        bool installed;
    };
    // These cases show that only the third blank-separated word decides the result, and it must be
    // exactly one of installed, half-configured, unpacked, triggers-awaited or triggers-pending.
    // The first two words may be anything, runs of spaces or tabs separate the words, case
    // matters, and a fourth word or a missing word gives false.
    const Case cases[] = {
        {"install ok installed", true},
        {"install  ok\tinstalled", true},
        {"hold ok installed", true},
        {"deinstall ok installed", true},
        {"purge ok installed", true},
        {"unknown ok installed", true},
        {"install ok half-configured", true},
        {"install ok unpacked", true},
        {"install reinstreq unpacked", true},
        {"install ok triggers-awaited", true},
        {"install ok triggers-pending", true},
        {"hold ok triggers-pending", true},
        {"deinstall ok config-files", false},
        {"install reinstreq half-installed", false},
        {"purge ok not-installed", false},
        {"install ok installed extra", false},
        {"install ok", false},
        {"installed", false},
        {"install ok Installed", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status));
        EXPECT_EQ(HasFilesInstalled(c.status), c.installed);
    }
}

// A root folder holding var/lib/dpkg, removed again at the end of the test.
class PackageTree {
public:
    // mkdtemp writes the unique name into the pattern in place. On failure root stays empty, so
    // Ready() reports false, and every user asserts that before writing.
    PackageTree() {
        std::string pattern = testing::TempDir() + "quorvane-dpkg-XXXXXX";
        if (mkdtemp(pattern.data())) {
            root = pattern;
            std::filesystem::create_directories(root / "var/lib/dpkg/info");
        }
    }
    ~PackageTree() {
        // The error_code overload keeps the destructor from throwing if removal fails.
        if (!root.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root, ignored);
        }
    }
    // Copying is deleted so that no two objects would both remove the same folder.
    PackageTree(const PackageTree&) = delete;
    PackageTree& operator=(const PackageTree&) = delete;

    bool Ready() const { return !root.empty(); }
    std::string Root() const { return root.string(); }

    void WriteStatus(const std::string& text) const {
        // Binary mode writes the text byte for byte, so the CR LF cases reach the parser as given.
        std::ofstream(root / "var/lib/dpkg/status", std::ios::binary) << text;
    }

    // A file list last written at noon (local time) of the given day.
    void AddList(const std::string& name, int year, int month, int day) const {
        std::filesystem::path path = root / "var/lib/dpkg/info" / (name + ".list");
        // Only the file's time is read by these tests; the content is a single line.
        std::ofstream(path) << "/.\n";
        std::tm local{};
        // The tm fields count years from 1900 and months from 0, so 2024-02-29 becomes tm_year
        // 124, tm_mon 1.
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        // A value of -1 lets mktime decide daylight saving for that date, so noon local time is
        // kept. That gives list dpkg the InstallDate "20240229" expected below.
        local.tm_isdst = -1;
        // The access time and the modification time are both set to that noon.
        timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
        utimensat(AT_FDCWD, path.c_str(), times, 0);
    }

private:
    std::filesystem::path root;
};

std::string ReadFixture(const std::string& name) {
    // Reads the fixture whole in binary mode. An unopened file yields an empty string, because
    // inserting an empty stream buffer adds nothing.
    std::ifstream in(std::string(QUORVANE_LINUX_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens the path under HKLM and collects subkey names by index from 0 until EnumKey stops
// succeeding, allowing names of up to 256. A key that cannot be opened gives an empty list. Names
// come in enumeration order, which the tests compare exactly.
std::vector<std::u16string> SubKeyNames(Registry& registry, std::u16string_view path) {
    std::vector<std::u16string> names;
    std::unique_ptr<RegistryKey> key;
    if (registry.OpenKey(HKLM, path, win::KEY_READ, key) != win::ERROR_SUCCESS) {
        return names;
    }
    std::u16string name;
    for (std::uint32_t index = 0; key->EnumKey(index, name, 256) == win::ERROR_SUCCESS; ++index) {
        names.push_back(name);
    }
    return names;
}

// One registry value as name, type and raw bytes; the defaulted == lets whole vectors of values be
// compared.
struct StoredValue {
    std::u16string name;
    std::uint32_t type;
    Bytes data;
    bool operator==(const StoredValue&) const = default;
};

// Lets gtest print a StoredValue in failure messages. The name is narrowed one unit at a time, so
// only ASCII names print right, and the data shows only as a byte count.
void PrintTo(const StoredValue& value, std::ostream* out) {
    *out << std::string(value.name.begin(), value.name.end()) << " type " << value.type << " ("
         << value.data.size() << " bytes)";
}

std::vector<StoredValue> ValuesOf(Registry& registry, const std::u16string& path) {
    std::vector<StoredValue> values;
    std::unique_ptr<RegistryKey> key;
    if (registry.OpenKey(HKLM, path, win::KEY_READ, key) != win::ERROR_SUCCESS) {
        return values;
    }
    // One StoredValue is refilled on each pass and copied into the list on each success. Limits
    // are 256 for names and 65536 bytes for data, and a missing key gives an empty list.
    StoredValue value;
    for (std::uint32_t index = 0; key->EnumValue(index, value.name, 256, value.type, value.data,
                                                 65536) == win::ERROR_SUCCESS;
         ++index) {
        values.push_back(value);
    }
    return values;
}

StoredValue Text(std::u16string name, std::u16string_view text) {
    // Expected bytes come from the same MemoryRegistry encoders; the live test below shows strings
    // as UTF-16LE with a NUL, and numbers as 4 bytes.
    return {std::move(name), win::REG_SZ, MemoryRegistry::StringData(text)};
}
StoredValue Number(std::u16string name, std::uint32_t number) {
    return {std::move(name), win::REG_DWORD, MemoryRegistry::DwordData(number)};
}

class PackageRegistryTest : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp stops the test before it runs against a root that was never
        // made.
        ASSERT_TRUE(tree.Ready());
        tree.WriteStatus(ReadFixture("dpkg/status"));
        // List files are named after the package, with ":arch" for some. Their time gives
        // InstallDate, so base-files' list becomes "20230517".
        tree.AddList("base-files", 2023, 5, 17);
        tree.AddList("dpkg", 2024, 2, 29);
        tree.AddList("libc6:amd64", 2024, 1, 10);
        tree.AddList("libc6:i386", 2024, 1, 11);
        tree.AddList("libc6", 1999, 1, 1);  // stale: the per-architecture lists are current
        tree.AddList("libfoo1:i386", 2022, 12, 31);
    }

    PackageTree tree;
};

// Held packages and those marked for removal are installed all the same; a foreign package is
// named with its architecture where another package has its name, in either view.
TEST_F(PackageRegistryTest, InstalledPackagesLandInTheirArchitecturesView) {
    // libc6 is present in both architectures, so the i386 copy is named "libc6:i386", while
    // libonly32 has no native namesake and keeps its bare name. libfoo1 has no native copy but
    // appears for two foreign architectures, so both entries carry their architecture.
    std::unique_ptr<Registry> registry = MakeLinuxRegistry(SystemFiles(tree.Root()));
    EXPECT_EQ(SubKeyNames(*registry, kNative),
              (std::vector<std::u16string>{u"base-files", u"dpkg", u"tzdata", u"libc6", u"heldtool",
                                           u"leavingtool", u"halftool", u"libbar1"}));
    EXPECT_EQ(SubKeyNames(*registry, kWow),
              (std::vector<std::u16string>{u"libc6:i386", u"libfoo1:i386", u"libfoo1:armhf",
                                           u"libbar1:i386", u"libonly32"}));
}

TEST_F(PackageRegistryTest, EachKeyHoldsThePackagesFacts) {
    std::unique_ptr<Registry> registry = MakeLinuxRegistry(SystemFiles(tree.Root()));
    const std::u16string native = std::u16string(kNative) + u"\\";
    const std::u16string wow = std::u16string(kWow) + u"\\";
    const std::u16string glibc = u"GNU Libc Maintainers <debian-glibc@lists.debian.org>";
    const std::u16string glibcHome = u"https://www.gnu.org/software/libc/libc.html";
    struct Case {
        std::u16string key;
        std::vector<StoredValue> values;
    };
    // Going by these cases, a fact the package lacks is left out rather than stored empty. tzdata
    // has no list file and so no InstallDate, and leavingtool holds only a name and version.
    // DisplayName is always the bare package name, even for keys carrying ":i386". libc6 takes its
    // date from libc6:amd64 (20240110), not from the stale 1999 list.
    const Case cases[] = {
        {native + u"base-files",
         {Text(u"DisplayName", u"base-files"), Text(u"DisplayVersion", u"12.4+deb12u5"),
          Text(u"Publisher", u"Santiago Vila <sanvila@debian.org>"), Number(u"EstimatedSize", 341),
          Text(u"InstallDate", u"20230517")}},
        {native + u"dpkg",
         {Text(u"DisplayName", u"dpkg"), Text(u"DisplayVersion", u"1.21.22"),
          Text(u"Publisher", u"Dpkg Developers <debian-dpkg@lists.debian.org>"),
          Number(u"EstimatedSize", 6464),
          Text(u"URLInfoAbout", u"https://wiki.debian.org/Teams/Dpkg"),
          Text(u"InstallDate", u"20240229")}},
        {native + u"tzdata",
         {Text(u"DisplayName", u"tzdata"), Text(u"DisplayVersion", u"2024a-0+deb12u1"),
          Text(u"Publisher", glibc), Number(u"EstimatedSize", 3040)}},
        {native + u"libc6",
         {Text(u"DisplayName", u"libc6"), Text(u"DisplayVersion", u"2.36-9+deb12u4"),
          Text(u"Publisher", glibc), Number(u"EstimatedSize", 12987),
          Text(u"URLInfoAbout", glibcHome), Text(u"InstallDate", u"20240110")}},
        {wow + u"libc6:i386",
         {Text(u"DisplayName", u"libc6"), Text(u"DisplayVersion", u"2.36-9+deb12u4"),
          Text(u"Publisher", glibc), Number(u"EstimatedSize", 12357),
          Text(u"URLInfoAbout", glibcHome), Text(u"InstallDate", u"20240111")}},
        {wow + u"libfoo1:i386",
         {Text(u"DisplayName", u"libfoo1"), Text(u"DisplayVersion", u"1.0-1"),
          Text(u"Publisher", u"Foo Maintainers <foo@example.org>"), Number(u"EstimatedSize", 12),
          Text(u"InstallDate", u"20221231")}},
        {wow + u"libfoo1:armhf",
         {Text(u"DisplayName", u"libfoo1"), Text(u"DisplayVersion", u"1.0-1"),
          Text(u"Publisher", u"Foo Maintainers <foo@example.org>")}},
        {native + u"heldtool",
         {Text(u"DisplayName", u"heldtool"), Text(u"DisplayVersion", u"3.1-1"),
          Text(u"Publisher", u"Held Maintainer <held@example.org>"), Number(u"EstimatedSize", 40)}},
        {native + u"leavingtool",
         {Text(u"DisplayName", u"leavingtool"), Text(u"DisplayVersion", u"1.2-1")}},
        {native + u"libbar1",
         {Text(u"DisplayName", u"libbar1"), Text(u"DisplayVersion", u"2.0-1")}},
        {wow + u"libbar1:i386",
         {Text(u"DisplayName", u"libbar1"), Text(u"DisplayVersion", u"2.0-1")}},
        {wow + u"libonly32",
         {Text(u"DisplayName", u"libonly32"), Text(u"DisplayVersion", u"0.1-1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.begin(), c.key.end()));
        EXPECT_EQ(ValuesOf(*registry, c.key), c.values);
    }
}

// With no status file, neither LocalMachine nor ClassesRoot has any subkey or value at its top.
TEST(PackageRegistry, WithoutAStatusFileNothingIsAdded) {
    PackageTree tree;
    ASSERT_TRUE(tree.Ready());
    std::unique_ptr<Registry> registry = MakeLinuxRegistry(SystemFiles(tree.Root()));
    for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::ClassesRoot}) {
        std::unique_ptr<RegistryKey> key;
        ASSERT_EQ(registry->OpenKey(root, u"", win::KEY_READ, key), win::ERROR_SUCCESS);
        RegistryKeyInfo info;
        ASSERT_EQ(key->QueryInfo(info), win::ERROR_SUCCESS);
        EXPECT_EQ(info.subKeys, 0u);
        EXPECT_EQ(info.values, 0u);
    }
}

TEST(PackageRegistry, OddDatabasesStillGiveEveryPackage) {
    struct Case {
        const char* what;
        std::string status;
        std::u16string key;
        std::u16string publisher;
    };
    // Each case starts from a fresh tree and fills a MemoryRegistry straight through
    // AddInstalledPackages. With no Version field, only DisplayName and Publisher are expected.
    // The lone byte \xE9, which is not valid UTF-8, yields the same U+00E9 as the proper two-byte
    // form.
    const Case cases[] = {
        // Without an installed dpkg the native architecture is unknown: all is native.
        {"no dpkg package",
         "Package: app\nStatus: install ok installed\nArchitecture: i386\nMaintainer: A <a@x>\n",
         std::u16string(kNative) + u"\\app", u"A <a@x>"},
        {"maintainer not in UTF-8",
         "Package: app\nStatus: install ok installed\nMaintainer: Jos\xE9 <j@x>\n",
         std::u16string(kNative) + u"\\app", u"Jos\u00E9 <j@x>"},
        {"maintainer in UTF-8",
         "Package: app\nStatus: install ok installed\nMaintainer: Jos\xC3\xA9 <j@x>\n",
         std::u16string(kNative) + u"\\app", u"Jos\u00E9 <j@x>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PackageTree tree;
        ASSERT_TRUE(tree.Ready());
        tree.WriteStatus(c.status);
        MemoryRegistry registry;
        AddInstalledPackages(registry, SystemFiles(tree.Root()));
        EXPECT_EQ(ValuesOf(registry, c.key),
                  (std::vector<StoredValue>{Text(u"DisplayName", u"app"),
                                            Text(u"Publisher", c.publisher)}));
    }
}

// A database many reads long: paragraphs of every length lie across the seams of the reads, and
// the keys are opened in any order, last first here.
TEST(PackageRegistry, EveryPackageOfALargeDatabaseKeepsItsValues) {
    PackageTree tree;
    ASSERT_TRUE(tree.Ready());
    constexpr int kPackages = 3000;
    std::string status;
    // Descriptions run from 0 to 96 characters (i % 97), and each carries a continuation line that
    // must not become a field. Every third paragraph ends with a CR LF blank line, so paragraph
    // ends fall at many different offsets.
    for (int i = 0; i < kPackages; ++i) {
        std::string number = std::to_string(i);
        status += "Package: pkg" + number + "\nStatus: install ok installed\nVersion: 1." + number +
                  "\nDescription: " + std::string(static_cast<std::size_t>(i % 97), 'x') +
                  "\n more: not a field\n" + (i % 3 == 0 ? "\r\n" : "\n");
    }
    // More than four 64 KiB reads' worth of text, so several seams are certain to be crossed.
    ASSERT_GT(status.size(), 4u * 65536u);
    tree.WriteStatus(status);

    std::unique_ptr<Registry> registry = MakeLinuxRegistry(SystemFiles(tree.Root()));
    std::vector<std::u16string> names = SubKeyNames(*registry, kNative);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kPackages));
    // Names must be pkg0 to pkg2999 in file order. Keys are opened from the last one back, so no
    // value can depend on the order of earlier opens.
    for (int i = kPackages - 1; i >= 0; --i) {
        std::string number = std::to_string(i);
        std::u16string name = u"pkg" + std::u16string(number.begin(), number.end());
        std::string version = "1." + number;
        SCOPED_TRACE(number);
        EXPECT_EQ(names[static_cast<std::size_t>(i)], name);
        EXPECT_EQ(ValuesOf(*registry, std::u16string(kNative) + u"\\" + name),
                  (std::vector<StoredValue>{
                      Text(u"DisplayName", name),
                      Text(u"DisplayVersion", std::u16string(version.begin(), version.end()))}));
    }
}

// This machine: as many keys as the status file has packages whose files are installed, each
// with values of the right types.
TEST(PackageRegistry, LiveMachineHasAKeyPerInstalledPackage) {
    std::ifstream status("/var/lib/dpkg/status");
    if (!status) {
        GTEST_SKIP() << "no package database on this machine";
    }
    std::size_t installed = 0;
    // Counts Status lines by their last word. The suffixes each begin with a space and none ends
    // another, so a line adds at most one to the count.
    for (std::string line; std::getline(status, line);) {
        // The states in which a package's files are on the machine, whatever is wanted of it.
        for (const char* state : {" installed", " half-configured", " unpacked",
                                  " triggers-awaited", " triggers-pending"}) {
            installed += line.starts_with("Status: ") && line.ends_with(state);
        }
    }

    std::unique_ptr<Registry> registry = MakeLinuxRegistry(SystemFiles("/"));
    std::size_t keys = 0;
    for (std::u16string_view view : {std::u16string_view(kNative), std::u16string_view(kWow)}) {
        for (const std::u16string& name : SubKeyNames(*registry, view)) {
            ++keys;
            std::u16string path = std::u16string(view) + u"\\" + name;
            SCOPED_TRACE(std::string(path.begin(), path.end()));
            bool hasName = false;
            for (const StoredValue& value : ValuesOf(*registry, path)) {
                if (value.name == u"EstimatedSize") {
                    EXPECT_EQ(value.type, win::REG_DWORD);
                    EXPECT_EQ(value.data.size(), 4u);
                    continue;
                }
                EXPECT_EQ(value.type, win::REG_SZ);
                // A REG_SZ holds UTF-16LE units: an even byte count ending in a zero pair. With at
                // least one character that makes 4 bytes or more.
                ASSERT_GE(value.data.size(), 4u);  // at least one character and the NUL
                EXPECT_EQ(value.data.size() % 2, 0u);
                EXPECT_EQ(value.data[value.data.size() - 1], 0);
                EXPECT_EQ(value.data[value.data.size() - 2], 0);
                if (value.name == u"DisplayName") {
                    hasName = true;
                    // The key is named after the package, now and then with its architecture.
                    std::u16string displayName(value.data.size() / 2 - 1, u'\0');
                    for (std::size_t i = 0; i < displayName.size(); ++i) {
                        displayName[i] =
                            static_cast<char16_t>(value.data[2 * i] | (value.data[2 * i + 1] << 8));
                    }
                    EXPECT_EQ(name.substr(0, displayName.size()), displayName);
                } else if (value.name == u"InstallDate") {
                    // Eight digits and a NUL are 9 units, or 18 bytes. The loop checks the low
                    // byte of units 0 to 7 and stops before the NUL (i stays below 16).
                    EXPECT_EQ(value.data.size(), 18u);  // yyyymmdd and the NUL
                    for (std::size_t i = 0; i + 2 < value.data.size(); i += 2) {
                        EXPECT_TRUE(value.data[i] >= '0' && value.data[i] <= '9');
                    }
                }
            }
            EXPECT_TRUE(hasName);
        }
    }
    // The count of keys over both views must equal the count of Status lines whose files are
    // installed.
    EXPECT_EQ(keys, installed);
}

}  // namespace
