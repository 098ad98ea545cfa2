/*
 * Checks the Win32_Bus instances the Linux provider builds from the PCI bus class links, their
 * firmware nodes and the plug-and-play device folder. Buses reduces a loaded class to four shown
 * values per bus in load order, and the test compares these lists for a fixture, a hand-built tree
 * and a machine without buses. The live test instead reads the kernel's PCI device list and
 * requires every bus it names to appear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

std::string Fixture(const char* name) {
    return std::string(QUORVANE_LINUX_FIXTURES) + "/" + name;
}

// DeviceID, BusNum, BusType and PNPDeviceID of each bus, shown.
std::vector<std::vector<std::string>> Buses(const WmiClass& buses) {
    // Every bus is also expected to carry its DeviceID as Name and Caption.
    std::vector<std::vector<std::string>> shown;
    for (const WmiInstance& instance : buses.instances) {
        EXPECT_EQ(ShowProperty(instance, u"Name"), ShowProperty(instance, u"DeviceID"));
        EXPECT_EQ(ShowProperty(instance, u"Caption"), ShowProperty(instance, u"DeviceID"));
        shown.push_back({ShowProperty(instance, u"DeviceID"), ShowProperty(instance, u"BusNum"),
                         ShowProperty(instance, u"BusType"),
                         ShowProperty(instance, u"PNPDeviceID")});
    }
    return shown;
}

TEST(BusTest, PciBusesThenThePlugAndPlayAndAcpiBuses) {
    // A root bus named by the firmware, and a bus behind a PCI bridge (0000:00:1c.0).
    TempTree numbered;
    // The folder names are hexadecimal, so 0000:1a becomes bus 26, and the firmware node
    // PNP0A03:0b becomes instance 11 in the PNPDeviceID; the node device:1f has no id, so that
    // bus's PNPDeviceID is NULL, and the plain file 0001 is no bus at all.
    numbered.Link("/sys/class/pci_bus/0000:00/device", "../../../devices/pci0000:00");
    numbered.Link("/sys/devices/pci0000:00/firmware_node", "../LNXSYSTM:00/device:1f");
    numbered.Link("/sys/class/pci_bus/0000:1a/device", "../../../devices/pci0000:1a");
    numbered.Link("/sys/devices/pci0000:1a/firmware_node", "../LNXSYSTM:00/PNP0A03:0b");
    numbered.Write("/sys/class/pci_bus/0001/device", "not a bus name");
    numbered.Link("/sys/bus/pnp/devices/00:00", "../../../devices/pnp0/00:00");

    struct Case {
        const char* what;
        SystemFiles files;
        std::vector<std::vector<std::string>> buses;
    };
    const Case cases[] = {
        {"PCI machine with ACPI",
         SystemFiles(Fixture("pci_board")),
         {{"BSTR PCI_BUS_0", "I4 0", "I4 5", "BSTR ACPI\\PNP0A08\\0"},
          {"BSTR PCI_BUS_3", "I4 3", "I4 5",
           "BSTR PCI\\VEN_8086&DEV_2940&SUBSYS_29408086&REV_02\\0000:00:1c.0"},
          {"BSTR ACPIBus_BUS_0", "I4 0", "I4 0", "NULL"}}},
        {"bus numbers are hexadecimal; firmware devices without an id name nothing",
         numbered.Files(),
         {{"BSTR PCI_BUS_0", "I4 0", "I4 5", "NULL"},
          {"BSTR PCI_BUS_26", "I4 26", "I4 5", "BSTR ACPI\\PNP0A03\\11"},
          {"BSTR PNPBus_0", "I4 0", "I4 15", "NULL"}}},
        {"no buses", SystemFiles(Fixture("interrupts")), {}},
    };
    for (const Case& c : cases) {
        // The expected order is PCI buses first, then the plug-and-play or ACPI bus, so a change
        // in ordering fails these cases too.
        EXPECT_EQ(Buses(LoadLinuxClass(u"Win32_Bus", c.files)), c.buses) << c.what;
    }
}

TEST(BusTest, LiveBusesCarryEveryPciDevice) {
    // The kernel's older list of PCI devices starts each line with the bus number and the
    // slot, in hexadecimal; every bus that holds a device must be listed.
    std::ifstream list("/proc/bus/pci/devices");
    if (!list.is_open()) {
        GTEST_SKIP() << "the kernel keeps no list of PCI devices to compare with";
    }
    std::set<std::string> expected;
    std::string line;
    while (std::getline(list, line)) {
        unsigned busAndSlot = 0;
        if (std::sscanf(line.c_str(), "%x", &busAndSlot) == 1) {
            // The first field packs the bus above the low eight bits, so a line starting 0308
            // names bus 3, PCI_BUS_3; extra buses in the loaded list are allowed.
            expected.insert("BSTR PCI_BUS_" + std::to_string(busAndSlot >> 8));
        }
    }
    WmiClass buses = LoadLinuxClass(u"Win32_Bus", SystemFiles("/"));
    std::set<std::string> listed;
    for (const WmiInstance& instance : buses.instances) {
        listed.insert(ShowProperty(instance, u"DeviceID"));
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
    for (const std::string& bus : expected) {
        EXPECT_TRUE(listed.count(bus)) << bus;
    }
}

}  // namespace
