#include "platform/linux/wmi/PciIdsDatabase.h"

#include <gtest/gtest.h>

#include <string>

#include "TempTree.h"

namespace {

using linux_wmi::PciIdsDatabase;

// A machine with one PCI function, vendor `vendor`, device 1234, class 01 01.
void AddFunction(const TempTree& tree, const std::string& address, const std::string& vendor) {
    const std::string folder = "/sys/bus/pci/devices/" + address;
    tree.Write(folder + "/vendor", "0x" + vendor + "\n");
    tree.Write(folder + "/device", "0x1234\n");
    tree.Write(folder + "/subsystem_vendor", "0x0000\n");
    tree.Write(folder + "/subsystem_device", "0x0000\n");
    tree.Write(folder + "/revision", "0x01\n");
    tree.Write(folder + "/class", "0x010100\n");
}

constexpr char kDatabase[] =
    "8086  Intel Corporation\n"
    "\t1234  Intel Disk Controller\n"
    "abcd  Abcd Devices\n"
    "\t1234  Abcd Disk Controller\n"
    "C 01  Mass storage controller\n"
    "\t01  IDE interface\n";

// The database is kept for the numbers of the machine asked about and the version of the file
// read; a new question or a changed file is read afresh, never answered from the last reading.
TEST(PciIdsDatabaseTest, ReadsAfreshWhenTheFileOrTheMachineChanges) {
    TempTree tree;
    AddFunction(tree, "0000:00:01.0", "8086");
    tree.Write("/usr/share/misc/pci.ids", kDatabase);
    const std::string intel = std::string(PciIdsDatabase(tree.Files()).Text());
    EXPECT_NE(intel.find("Intel Disk Controller"), std::string::npos);
    EXPECT_EQ(intel.find("Abcd"), std::string::npos);
    EXPECT_EQ(PciIdsDatabase(tree.Files()).Text(), intel) << "asked again, the same lines";

    AddFunction(tree, "0000:00:02.0", "abcd");
    const std::string both = std::string(PciIdsDatabase(tree.Files()).Text());
    EXPECT_NE(both.find("Abcd Disk Controller"), std::string::npos) << "a function more";

    std::string updated = kDatabase;
    updated.replace(updated.find("Intel Disk"), 10, "Intel SATA AHCI");
    tree.Write("/usr/share/misc/pci.ids", updated);
    const std::string renamed = std::string(PciIdsDatabase(tree.Files()).Text());
    EXPECT_NE(renamed.find("Intel SATA AHCI Controller"), std::string::npos) << "a new file";

    TempTree other;
    AddFunction(other, "0000:00:01.0", "8086");
    EXPECT_TRUE(PciIdsDatabase(other.Files()).Text().empty()) << "another machine, no database";
}

}  // namespace
