/*
 * Checks the Linux provider's Win32_BaseBoard instance, built from the board identity files and,
 * when readable, the firmware table. A fixture run shows what the files alone give; table cases
 * write the same identity files plus a DMI table and check the three board flags, a blank version
 * and the serial number; further tests cover a machine with no firmware files and the live
 * machine's value types.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SmbiosTableBytes.h"
#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

struct Expected {
    std::u16string_view property;
    std::string shown;
};

// Unlike the BIOS test's helper, this one checks values only; types are checked just in the live
// test.
void ExpectInstance(const WmiInstance& instance, const std::vector<Expected>& expected,
                    const char* what) {
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(instance, e.property), e.shown)
            << what << ": " << Utf8Of(e.property);
    }
}

// The version is spaces and a newline, so every case also checks that a blank value comes out NULL
// rather than as an empty string.
void WriteBoardFiles(const TempTree& tree) {
    tree.Write("/sys/class/dmi/id/board_vendor", "Firmware Boards Inc.\n");
    tree.Write("/sys/class/dmi/id/board_name", "FB-9\n");
    tree.Write("/sys/class/dmi/id/board_version", "  \n");
}

TEST(BaseBoardTest, WithoutRootTheFirmwareFilesDescribeTheBoard) {
    WmiClass board = LoadLinuxClass(
        u"Win32_BaseBoard", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/pci_board"));
    ASSERT_EQ(board.instances.size(), 1u);
    // Name, Caption and Tag are the fixed text "Base Board" here, while the flags the table would
    // give stay NULL without root.
    ExpectInstance(board.instances[0],
                   {{u"Manufacturer", "BSTR Example Boards Ltd."},
                    {u"Product", "BSTR X100-PRO"},
                    {u"Version", "BSTR Rev 1.02"},
                    // The serial number and the table with the flags are root's.
                    {u"SerialNumber", "NULL"},
                    {u"Tag", "BSTR Base Board"},
                    {u"Name", "BSTR Base Board"},
                    {u"Caption", "BSTR Base Board"},
                    {u"HostingBoard", "BOOL true"},
                    {u"PoweredOn", "BOOL true"},
                    {u"Removable", "NULL"},
                    {u"Replaceable", "NULL"},
                    {u"HotSwappable", "NULL"},
                    {u"Model", "NULL"},
                    {u"SKU", "NULL"}},
                   "pci_board");
}

TEST(BaseBoardTest, TheFirmwareTableGivesTheBoardsFlags) {
    struct Case {
        const char* what;
        std::string table;
        std::vector<Expected> expected;
    };
    // The sixth body byte holds the flags: 0x0D sets bits 0, 2 and 3 and yields removable and
    // replaceable but not hot swappable, 0x11 sets bits 0 and 4 and yields hot swappable only;
    // four body bytes stop before that byte, and a type 1 structure leaves no board structure,
    // both giving NULL.
    const Case cases[] = {
        {"hosting, removable and replaceable",
         SmbiosStructureBytes(2, 0x200, {1, 2, 0, 3, 0, 0x0D, 0, 0, 0, 0x0A, 0},
                              {"Firmware Boards Inc.", "FB-9", "SN-0042"}) +
             SmbiosEndOfTable(),
         {{u"Removable", "BOOL true"},
          {u"Replaceable", "BOOL true"},
          {u"HotSwappable", "BOOL false"}}},
        {"hot swappable only",
         SmbiosStructureBytes(2, 0x200, {1, 0, 0, 0, 0, 0x11}, {"Firmware Boards Inc."}) +
             SmbiosEndOfTable(),
         {{u"Removable", "BOOL false"},
          {u"Replaceable", "BOOL false"},
          {u"HotSwappable", "BOOL true"}}},
        {"an early table ends before the flags",
         SmbiosStructureBytes(2, 0x200, {1, 0, 0, 0}, {"Firmware Boards Inc."}) +
             SmbiosEndOfTable(),
         {{u"Removable", "NULL"}, {u"Replaceable", "NULL"}, {u"HotSwappable", "NULL"}}},
        {"no board structure",
         SmbiosStructureBytes(1, 0x100, {0, 0, 0, 0}, {}) + SmbiosEndOfTable(),
         {{u"Removable", "NULL"}, {u"Replaceable", "NULL"}, {u"HotSwappable", "NULL"}}},
    };
    for (const Case& c : cases) {
        TempTree tree;
        WriteBoardFiles(tree);
        tree.Write("/sys/class/dmi/id/board_serial", "SN-0042\n");
        tree.Write("/sys/firmware/dmi/tables/DMI", c.table);
        WmiClass board = LoadLinuxClass(u"Win32_BaseBoard", tree.Files());
        // Even without a board structure in the table the identity files still make one instance.
        ASSERT_EQ(board.instances.size(), 1u) << c.what;
        ExpectInstance(board.instances[0], c.expected, c.what);
        // A blank version is no version; the serial number is readable as root.
        ExpectInstance(board.instances[0],
                       {{u"Version", "NULL"}, {u"SerialNumber", "BSTR SN-0042"}}, c.what);
    }
}

TEST(BaseBoardTest, NoFirmwareFilesNoBoard) {
    // Virtual machines without system management tables, as the interrupt fixture is.
    WmiClass board = LoadLinuxClass(
        u"Win32_BaseBoard", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/interrupts"));
    EXPECT_TRUE(board.instances.empty());
}

TEST(BaseBoardTest, LiveMachineValuesHaveTheirTypes) {
    WmiClass board = LoadLinuxClass(u"Win32_BaseBoard", SystemFiles("/"));
    // One board exactly when the firmware describes one.
    EXPECT_EQ(board.instances.size(), SystemFiles("/").Exists("/sys/class/dmi/id") ? 1u : 0u);
    for (const WmiInstance& instance : board.instances) {
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

}  // namespace
