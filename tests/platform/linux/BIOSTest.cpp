/*
 * Checks the Linux provider's Win32_BIOS instance against firmware files laid out under a fixture
 * root or a temporary tree. Each test loads the class through LoadLinuxClass over a SystemFiles
 * view, asserts the instance count, and compares named properties' shown forms (a type tag then
 * the value, or "NULL") while TypeMismatch checks every property's type. The cases cover the
 * identity files alone, the firmware table with its entry point, unparsable values, no firmware
 * files, and the live machine.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "SmbiosBytes.h"
#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

struct Expected {
    std::u16string_view property;
    std::string shown;
};

// Only the listed properties' values are compared, so each case names just what it cares about;
// the type check still covers every property of the instance.
void ExpectInstance(const WmiInstance& instance, const std::vector<Expected>& expected,
                    const char* what) {
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(instance, e.property), e.shown)
            << what << ": " << Utf8Of(e.property);
    }
    for (const WmiProperty& property : instance.properties) {
        EXPECT_EQ(TypeMismatch(property), "") << what;
    }
}

TEST(BIOSTest, WithoutRootTheFirmwareFilesDescribeIt) {
    WmiClass bios = LoadLinuxClass(
        u"Win32_BIOS", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation"));
    ASSERT_EQ(bios.instances.size(), 1u);
    // The version string fills Version, SMBIOSBIOSVersion, Name, Caption and the one-element
    // BIOSVersion array, and the release date becomes a datetime at midnight with a +000 offset.
    ExpectInstance(bios.instances[0],
                   {{u"Manufacturer", "BSTR Dell Inc."},
                    {u"Version", "BSTR 1.25.0"},
                    {u"SMBIOSBIOSVersion", "BSTR 1.25.0"},
                    {u"Name", "BSTR 1.25.0"},
                    {u"Caption", "BSTR 1.25.0"},
                    {u"BIOSVersion", "ARRAY(BSTR 1.25.0)"},
                    {u"ReleaseDate", "BSTR 20230503000000.000000+000"},
                    {u"SystemBiosMajorVersion", "UI1 1"},
                    {u"SystemBiosMinorVersion", "UI1 25"},
                    {u"SMBIOSPresent", "BOOL true"},
                    // The entry point, the serial number and the table are root's.
                    {u"SMBIOSMajorVersion", "NULL"},
                    {u"SMBIOSMinorVersion", "NULL"},
                    {u"SerialNumber", "NULL"},
                    {u"BiosCharacteristics", "NULL"},
                    {u"PrimaryBIOS", "BOOL true"},
                    {u"SoftwareElementState", "I4 3"}},
                   "workstation");
}

// BIOS information (type 0): vendor, version, segment, date, ROM size, the characteristics
// and, from version 2.4, the two extension bytes.
std::string BiosStructure(std::uint64_t characteristics, std::string extensions) {
    // The bytes 1, 2 and 3 index the strings below, so vendor, version and date read as "Firmware
    // Works", "F.42" and "01/15/2024".
    std::string body =
        U8(1) + U8(2) + U16(0xE800) + U8(3) + U8(0xFF) + U64(characteristics) + extensions;
    return SmbiosRecord(0, 0, body, {"Firmware Works", "F.42", "01/15/2024"});
}

TEST(BIOSTest, CharacteristicsAndVersionFromTheFirmwareTable) {
    // Bit 63 is set here yet absent from the expected list, while 32, 33, 42 and 43 come from the
    // extension bytes: 0x03 sets bits 0 and 1 of the first (32, 33) and 0x0D bits 0, 2 and 3 of
    // the second (40, 42, 43).
    std::uint64_t bits = 0;
    for (int bit : {4, 7, 11, 12, 15, 16, 19, 26, 27, 28, 40, 63})
        bits |= 1ull << bit;
    const struct {
        const char* what;
        std::string table;
        std::string entryPoint;
        std::vector<Expected> expected;
    } cases[] = {
        {"64-bit entry point, extension bytes",
         BiosStructure(bits, U8(0x03) + U8(0x0D)) + SmbiosEndRecord(0x7F),
         std::string("_SM3_\x00\x18\x03\x06", 9) + std::string(15, '\0'),
         {{u"BiosCharacteristics",
           "ARRAY(I4 4, I4 7, I4 11, I4 12, I4 15, I4 16, I4 19, I4 26, I4 27, I4 28, I4 32, "
           "I4 33, I4 40, I4 42, I4 43)"},
          {u"SMBIOSMajorVersion", "I4 3"},
          {u"SMBIOSMinorVersion", "I4 6"},
          {u"SerialNumber", "BSTR CZC1234XYZ"}}},
        {"32-bit entry point, an early structure without extension bytes",
         BiosStructure(1ull << 3, "") + SmbiosEndRecord(0x7F),
         std::string("_SM_\x1F\x1F\x02\x03", 8) + std::string(23, '\0'),
         {{u"BiosCharacteristics", "ARRAY(I4 3)"},
          {u"SMBIOSMajorVersion", "I4 2"},
          {u"SMBIOSMinorVersion", "I4 3"}}},
        {"a table without BIOS information",
         SmbiosEndRecord(0x7F),
         "",
         {{u"BiosCharacteristics", "NULL"}, {u"SMBIOSMajorVersion", "NULL"}}},
    };
    // A fresh tree per case keeps the vendor and serial files equal, so only the table and entry
    // point differ; the third case has no entry point and a table of just the end record.
    for (const auto& c : cases) {
        TempTree tree;
        tree.Write("/sys/class/dmi/id/bios_vendor", "Firmware Works\n");
        tree.Write("/sys/class/dmi/id/product_serial", "CZC1234XYZ\n");
        tree.Write("/sys/firmware/dmi/tables/DMI", c.table);
        if (!c.entryPoint.empty()) {
            tree.Write("/sys/firmware/dmi/tables/smbios_entry_point", c.entryPoint);
        }
        WmiClass bios = LoadLinuxClass(u"Win32_BIOS", tree.Files());
        ASSERT_EQ(bios.instances.size(), 1u) << c.what;
        ExpectInstance(bios.instances[0], c.expected, c.what);
    }
}

TEST(BIOSTest, UnreadableValuesAreNull) {
    TempTree tree;
    // A year-month-day date and a blank release file cannot be parsed, so ReleaseDate and
    // SystemBiosMajorVersion are NULL, yet the instance still exists and SMBIOSPresent stays true.
    tree.Write("/sys/class/dmi/id/bios_date", "2024-01-15\n");
    tree.Write("/sys/class/dmi/id/bios_release", "\n");
    WmiClass bios = LoadLinuxClass(u"Win32_BIOS", tree.Files());
    ASSERT_EQ(bios.instances.size(), 1u);
    ExpectInstance(bios.instances[0],
                   {{u"Manufacturer", "NULL"},
                    {u"Version", "NULL"},
                    {u"BIOSVersion", "NULL"},
                    {u"ReleaseDate", "NULL"},
                    {u"SystemBiosMajorVersion", "NULL"},
                    {u"SMBIOSPresent", "BOOL true"}},
                   "bare");
}

TEST(BIOSTest, NoFirmwareTablesNoBios) {
    TempTree tree;
    // An empty tree lacks /sys/class/dmi/id, so no instance is made rather than one of NULLs.
    EXPECT_TRUE(LoadLinuxClass(u"Win32_BIOS", tree.Files()).instances.empty());
}

// Live: one instance exactly when the kernel shows firmware identity files, with its vendor.
TEST(BIOSTest, LiveBiosMatchesTheFirmwareFiles) {
    WmiClass bios = LoadLinuxClass(u"Win32_BIOS", SystemFiles());
    std::ifstream vendorFile("/sys/class/dmi/id/bios_vendor");
    bool present = SystemFiles().Exists("/sys/class/dmi/id");
    ASSERT_EQ(bios.instances.size(), present ? 1u : 0u);
    std::string vendor;
    if (present && std::getline(vendorFile, vendor)) {
        // If the line is all spaces, find_last_not_of gives npos and npos + 1 wraps to 0, so the
        // whole line is erased.
        vendor.erase(vendor.find_last_not_of(' ') + 1);
        EXPECT_EQ(ShowProperty(bios.instances[0], u"Manufacturer"), "BSTR " + vendor);
    }
    for (const WmiInstance& instance : bios.instances) {
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

}  // namespace
