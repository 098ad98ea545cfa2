/*
 * Tests whether the Win32_MotherboardDevice loader reports a board, and which bus types and
 * revision it fills. Two fixture folders and two TempTrees made here provide the input. The live
 * test compares the result with the kernel's /proc/bus/pci/devices list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

std::string Fixture(const char* name) {
    return std::string(QUORVANE_LINUX_FIXTURES) + "/" + name;
}

TEST(MotherboardDeviceTest, OneBoardWhenThereIsAPciBus) {
    // A host bridge alone, with plug-and-play devices beside it.
    TempTree pnpOnly;
    // 0x060000 is the PCI class code of a host bridge. The link under /sys/bus/pnp is what makes
    // SecondaryBusType ISA in this tree.
    pnpOnly.Write("/sys/devices/pci0000:00/0000:00:00.0/class", "0x060000\n");
    pnpOnly.Link("/sys/bus/pci/devices/0000:00:00.0", "../../../devices/pci0000:00/0000:00:00.0");
    pnpOnly.Link("/sys/bus/pnp/devices/00:01", "../../../devices/pnp0/00:01");
    // A host bridge alone.
    TempTree bare;
    // Only the device link exists, with no class file behind it. A listed PCI device is still
    // enough for a board.
    bare.Link("/sys/bus/pci/devices/0000:00:00.0", "../../../devices/pci0000:00/0000:00:00.0");

    struct Case {
        const char* what;
        SystemFiles files;
        std::size_t instances;
        std::string secondaryBus;
        std::string revision;
    };
    // A board needs a PCI device. SecondaryBusType is ISA from an ISA bridge or from plug-and-play
    // devices, and RevisionNumber needs the board version. The interrupts fixture has no PCI bus
    // and gives no instance.
    const Case cases[] = {
        {"ISA bridge, board version", SystemFiles(Fixture("pci_board")), 1, "BSTR ISA",
         "BSTR Rev 1.02"},
        {"plug-and-play devices", pnpOnly.Files(), 1, "BSTR ISA", "NULL"},
        {"nothing but PCI", bare.Files(), 1, "NULL", "NULL"},
        {"no PCI bus", SystemFiles(Fixture("interrupts")), 0, "", ""},
    };
    for (const Case& c : cases) {
        WmiClass board = LoadLinuxClass(u"Win32_MotherboardDevice", c.files);
        ASSERT_EQ(board.instances.size(), c.instances) << c.what;
        // The empty expectations of the no-PCI case are never compared.
        if (c.instances == 0)
            continue;
        const WmiInstance& instance = board.instances[0];
        EXPECT_EQ(ShowProperty(instance, u"DeviceID"), "BSTR Motherboard") << c.what;
        EXPECT_EQ(ShowProperty(instance, u"Name"), "BSTR Motherboard") << c.what;
        EXPECT_EQ(ShowProperty(instance, u"Caption"), "BSTR Motherboard") << c.what;
        EXPECT_EQ(ShowProperty(instance, u"PrimaryBusType"), "BSTR PCI") << c.what;
        EXPECT_EQ(ShowProperty(instance, u"SecondaryBusType"), c.secondaryBus) << c.what;
        EXPECT_EQ(ShowProperty(instance, u"RevisionNumber"), c.revision) << c.what;
    }
}

TEST(MotherboardDeviceTest, LiveBoardExistsWhenTheKernelListsPciDevices) {
    // The kernel's older list of PCI devices tells the same another way.
    std::ifstream list("/proc/bus/pci/devices");
    if (!list.is_open()) {
        GTEST_SKIP() << "the kernel keeps no list of PCI devices to compare with";
    }
    std::string line;
    // The list has one line per device and no header, so a non-empty first line means at least one
    // PCI device.
    bool anyDevice = static_cast<bool>(std::getline(list, line)) && !line.empty();
    WmiClass board = LoadLinuxClass(u"Win32_MotherboardDevice", SystemFiles("/"));
    EXPECT_EQ(board.instances.size(), anyDevice ? 1u : 0u);
    for (const WmiInstance& instance : board.instances) {
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

}  // namespace
