/*
 * Tests name lookups over pci.ids text and PciIdsFilter, which keeps only the lines that the
 * wanted numbers need. kDatabase follows the file's layout: vendors at column 0, devices behind
 * one tab, subsystems behind two, and class lines starting "C " with subclasses and interfaces
 * nested the same way. The first test runs a table of lookups against it. The second feeds it line
 * by line to the filter and checks the exact kept text. It then checks that the kept text answers
 * the wanted lookups as the whole database does and answers nothing for the rest.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/linux/parsers/PciIdsParser.h"

namespace {

// The database's layout: vendors and their devices (with subsystems and comments among them),
// then the classes and their subclasses (with programming interfaces).
constexpr std::string_view kDatabase =
    "# pci.ids\n"
    "0e11  Compaq Computer Corporation\n"
    "1af4  Red Hat, Inc.\n"
    "\t1000  Virtio network device\n"
    "\t\t1af4 0001  Virtio network device\n"
    "# a comment inside the vendor\n"
    "\n"
    "\t1042  Virtio 1.0 block device\n"
    "1af5  Netezza Corp.\n"
    "\t1043  Device of the next vendor\n"
    "C 01  Mass storage controller\n"
    "\t00  SCSI storage controller\n"
    "\t06  SATA controller\n"
    "\t\t01  AHCI 1.0\n"
    "C 02  Network controller\n"
    "\t00  Ethernet controller";

// The lookup takes the database text, so one case can run against both the full database and the
// kept part; cases used only for comparison leave expected empty.
struct NameCase {
    const char* what;
    std::function<std::optional<std::string>(std::string_view)> lookup;
    std::optional<std::string> expected;
};

TEST(PciIdsParserTest, FindsNamesByNumber) {
    // These cases show the rules: a device is searched for only among one-tab lines under its
    // vendor and ends at the next vendor line (so 1043 is not Red Hat's); a two-tab line under
    // class 01 is an interface, not subclass 01; a final line without a newline is still read.
    const NameCase cases[] = {
        {"vendor", [](auto db) { return FindPciVendorName(db, 0x1af4); }, "Red Hat, Inc."},
        {"first vendor", [](auto db) { return FindPciVendorName(db, 0x0e11); },
         "Compaq Computer Corporation"},
        {"unknown vendor", [](auto db) { return FindPciVendorName(db, 0x8086); }, std::nullopt},
        // A device number shared by another entry's subsystem line is not the device.
        {"device", [](auto db) { return FindPciDeviceName(db, 0x1af4, 0x1000); },
         "Virtio network device"},
        {"device after comment and blank line",
         [](auto db) { return FindPciDeviceName(db, 0x1af4, 0x1042); }, "Virtio 1.0 block device"},
        {"subsystem number is not a device",
         [](auto db) { return FindPciDeviceName(db, 0x1af4, 0x0001); }, std::nullopt},
        {"device of the next vendor is not this vendor's",
         [](auto db) { return FindPciDeviceName(db, 0x1af4, 0x1043); }, std::nullopt},
        {"device of unknown vendor", [](auto db) { return FindPciDeviceName(db, 0x8086, 0x1000); },
         std::nullopt},
        {"subclass", [](auto db) { return FindPciSubclassName(db, 0x01, 0x06); },
         "SATA controller"},
        {"subclass on the last line", [](auto db) { return FindPciSubclassName(db, 0x02, 0x00); },
         "Ethernet controller"},
        {"programming interface is not a subclass",
         [](auto db) { return FindPciSubclassName(db, 0x01, 0x01); }, std::nullopt},
        {"subclass of an unknown class",
         [](auto db) { return FindPciSubclassName(db, 0x03, 0x00); }, std::nullopt},
        {"empty database", [](auto) { return FindPciVendorName("", 0x1af4); }, std::nullopt},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(c.lookup(kDatabase), c.expected) << c.what;
    }
}

// The kept part of the database answers every question about the wanted numbers as the whole
// database does, and knows nothing else.
TEST(PciIdsParserTest, FilterKeepsWhatTheWantedNumbersNeed) {
    PciIdsWanted wanted;
    wanted.vendors = {0x1af4, 0x8086};
    // Devices are packed as vendor << 16 | device and subclasses as class << 8 | subclass, so
    // 0x0106 means class 01, subclass 06.
    wanted.devices = {0x1af4'1042, 0x1af4'0001, 0x8086'1000};
    wanted.classes = {0x01};
    wanted.subclasses = {0x0106, 0x0200};
    PciIdsFilter filter(wanted);
    std::string_view rest = kDatabase;
    while (!rest.empty()) {
        std::size_t end = rest.find('\n');
        filter.AddLine(rest.substr(0, end));
        // The last line has no newline, so find gives npos: substr then takes the rest and the
        // whole rest is removed, ending the loop. Each line reaches the filter without its
        // newline.
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    const std::string& kept = filter.Kept();
    // Comments, blank lines and the 1af4 0001 subsystem line are dropped even though 0x1af4'0001
    // is wanted, since that number is not a device there. Class 02 is not wanted, so subclass
    // 0x0200 keeps nothing. 8086 and 8086'1000 are not in the database. Every kept line ends with
    // a newline.
    EXPECT_EQ(kept,
              "1af4  Red Hat, Inc.\n"
              "\t1042  Virtio 1.0 block device\n"
              "C 01  Mass storage controller\n"
              "\t06  SATA controller\n");

    const NameCase same[] = {
        {"vendor", [](auto db) { return FindPciVendorName(db, 0x1af4); }, {}},
        {"vendor not in the database", [](auto db) { return FindPciVendorName(db, 0x8086); }, {}},
        {"device after comment and blank line",
         [](auto db) { return FindPciDeviceName(db, 0x1af4, 0x1042); },
         {}},
        {"subsystem number is not a device",
         [](auto db) { return FindPciDeviceName(db, 0x1af4, 0x0001); },
         {}},
        {"device of a vendor not in the database",
         [](auto db) { return FindPciDeviceName(db, 0x8086, 0x1000); },
         {}},
        {"subclass", [](auto db) { return FindPciSubclassName(db, 0x01, 0x06); }, {}},
    };
    for (const NameCase& c : same) {
        // The answer from the kept part must equal the answer from the whole database, whatever
        // that is.
        EXPECT_EQ(c.lookup(kept), c.lookup(kDatabase)) << c.what;
    }
    const NameCase dropped[] = {
        {"unwanted vendor", [](auto db) { return FindPciVendorName(db, 0x0e11); }, {}},
        {"unwanted device", [](auto db) { return FindPciDeviceName(db, 0x1af4, 0x1000); }, {}},
        {"subclass of an unwanted class",
         [](auto db) { return FindPciSubclassName(db, 0x02, 0x00); },
         {}},
        {"unwanted subclass", [](auto db) { return FindPciSubclassName(db, 0x01, 0x00); }, {}},
    };
    for (const NameCase& c : dropped) {
        // Numbers that were never wanted, or whose class was not wanted, must find nothing in the
        // kept part.
        EXPECT_EQ(c.lookup(kept), std::nullopt) << c.what;
    }
}

}  // namespace
