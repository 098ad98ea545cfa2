/*
 * Checks Win32_OnBoardDevice as the Linux loader builds it from the SMBIOS table under
 * /sys/firmware/dmi and, when that table is absent, from labelled PCI functions in sysfs. Devices
 * reduces each instance to its Tag, Name, DeviceType and Enabled as shown strings, and checks on
 * the way that Description and Caption repeat Name. This lets whole lists be compared with
 * operator==, and operator<< prints any mismatch. Tags count up from 1 in the order the devices
 * are returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SmbiosTableBytes.h"
#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

// Tag, Name, DeviceType and Enabled of each device, as shown values.
struct Device {
    std::string tag;
    std::string name;
    std::string deviceType;
    std::string enabled;
};

// The checks inside use EXPECT, so a Description or Caption that differs from Name is reported
// without stopping the collection.
std::vector<Device> Devices(const WmiClass& devices) {
    std::vector<Device> shown;
    for (const WmiInstance& instance : devices.instances) {
        EXPECT_EQ(ShowProperty(instance, u"Name"), ShowProperty(instance, u"Description"));
        EXPECT_EQ(ShowProperty(instance, u"Name"), ShowProperty(instance, u"Caption"));
        shown.push_back(Device{ShowProperty(instance, u"Tag"), ShowProperty(instance, u"Name"),
                               ShowProperty(instance, u"DeviceType"),
                               ShowProperty(instance, u"Enabled")});
    }
    return shown;
}

// Lets EXPECT_EQ compare whole vectors of Device; all four fields must match.
bool operator==(const Device& a, const Device& b) {
    return a.tag == b.tag && a.name == b.name && a.deviceType == b.deviceType &&
           a.enabled == b.enabled;
}

// Lets gtest print a mismatching Device as its four shown values instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Device& d) {
    return out << "{" << d.tag << ", " << d.name << ", " << d.deviceType << ", " << d.enabled
               << "}";
}

TEST(OnBoardDeviceTest, FirmwareTableListsTheDevices) {
    struct Case {
        const char* what;
        std::string table;
        std::vector<Device> devices;
    };
    // In the first case the type 41 structures are listed and the type 10 one is ignored; the
    // third entry carries no string, so its Name is NULL. In the second case a single type 10
    // structure holds three type and description pairs but only two strings, so the third device
    // has no name.
    const Case cases[] = {
        {"extended entries; the older list beside them is ignored",
         SmbiosStructureBytes(41, 0x2900, {1, 0x83, 1, 0, 0, 0, 0x10}, {"Onboard IGD"}) +
             SmbiosStructureBytes(41, 0x2901, {1, 0x05, 1, 0, 0, 0, 0xC8}, {"Onboard LAN"}) +
             // A SATA controller is a type the class does not know; it has no designation.
             SmbiosStructureBytes(41, 0x2902, {0, 0x89, 1, 0, 0, 0, 0xF8}, {}) +
             SmbiosStructureBytes(10, 0x0A00, {0x87, 1}, {"Legacy Sound"}) + SmbiosEndOfTable(),
         {{"BSTR On Board Device 1", "BSTR Onboard IGD", "I4 3", "BOOL true"},
          {"BSTR On Board Device 2", "BSTR Onboard LAN", "I4 5", "BOOL false"},
          {"BSTR On Board Device 3", "NULL", "I4 1", "BOOL true"}}},
        {"older list: pairs of type and description",
         SmbiosStructureBytes(10, 0x0A00, {0x83, 1, 0x07, 2, 0x01, 0},
                              {"Onboard Video", "Onboard Sound"}) +
             SmbiosEndOfTable(),
         {{"BSTR On Board Device 1", "BSTR Onboard Video", "I4 3", "BOOL true"},
          {"BSTR On Board Device 2", "BSTR Onboard Sound", "I4 7", "BOOL false"},
          {"BSTR On Board Device 3", "NULL", "I4 1", "BOOL false"}}},
        {"a table without on-board devices", SmbiosEndOfTable(), {}},
    };
    // Each tree holds only the DMI table, so nothing but that table can supply devices, and an
    // end-of-table marker alone yields an empty list.
    for (const Case& c : cases) {
        TempTree tree;
        tree.Write("/sys/firmware/dmi/tables/DMI", c.table);
        EXPECT_EQ(Devices(LoadLinuxClass(u"Win32_OnBoardDevice", tree.Files())), c.devices)
            << c.what;
    }
}

TEST(OnBoardDeviceTest, WithoutTheTableLabelledPciFunctionsAreTheDevices) {
    // The labelled functions of the fixture, by address: LAN (00:19.0), audio (00:1b.0), SATA
    // (00:1f.2) and an NVMe drive behind a bridge that is switched off (03:00.0).
    const std::vector<Device> expected = {
        {"BSTR On Board Device 1", "BSTR Onboard LAN", "I4 5", "BOOL true"},
        {"BSTR On Board Device 2", "BSTR Onboard Audio", "I4 7", "BOOL true"},
        {"BSTR On Board Device 3", "BSTR Onboard SATA", "I4 1", "BOOL true"},
        {"BSTR On Board Device 4", "BSTR Onboard NVMe", "I4 1", "BOOL false"},
    };
    // Compares the whole list, so both the order by address and the Tag numbering 1 to 4 are
    // checked.
    EXPECT_EQ(
        Devices(LoadLinuxClass(u"Win32_OnBoardDevice",
                               SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/pci_board"))),
        expected);
}

// Builds a single labelled PCI function per case and changes only its class file, so any
// difference in DeviceType comes from the class code.
TEST(OnBoardDeviceTest, PciClassGivesTheDeviceType) {
    struct Case {
        const char* pciClass;
        std::string deviceType;
    };
    const Case cases[] = {
        {"0x030000", "I4 3"},  // VGA
        {"0x038000", "I4 3"},  // other display
        {"0x010000", "I4 4"},  // SCSI
        {"0x020000", "I4 5"},  // Ethernet
        {"0x020100", "I4 6"},  // token ring
        {"0x040300", "I4 7"},  // audio
        {"0x040100", "I4 7"},  // multimedia audio
        {"0x0c0330", "I4 1"},  // USB: other
    };
    for (const Case& c : cases) {
        TempTree tree;
        const std::string folder = "/sys/devices/pci0000:00/0000:00:02.0";
        // All four identity files get the same value; only the class and the label matter to this
        // test.
        for (const char* file : {"vendor", "device", "subsystem_vendor", "subsystem_device"}) {
            tree.Write(folder + "/" + file, "0x8086\n");
        }
        tree.Write(folder + "/revision", "0x01\n");
        tree.Write(folder + "/class", std::string(c.pciClass) + "\n");
        // The label file is what makes this PCI function count as an on-board device when there is
        // no firmware table.
        tree.Write(folder + "/label", "Onboard\n");
        // The loader reaches functions through the bus folder's link, which must resolve relative
        // to /sys/bus/pci/devices to the device folder written above.
        tree.Link("/sys/bus/pci/devices/0000:00:02.0", "../../../devices/pci0000:00/0000:00:02.0");
        WmiClass devices = LoadLinuxClass(u"Win32_OnBoardDevice", tree.Files());
        ASSERT_EQ(devices.instances.size(), 1u) << c.pciClass;
        EXPECT_EQ(ShowProperty(devices.instances[0], u"DeviceType"), c.deviceType) << c.pciClass;
        // Without an enable file nothing tells whether the device is on.
        EXPECT_EQ(ShowProperty(devices.instances[0], u"Enabled"), "NULL") << c.pciClass;
    }
}

// Live devices differ from machine to machine, so only the type of each property is checked.
TEST(OnBoardDeviceTest, LiveDevicesHaveTheirTypes) {
    for (const WmiInstance& instance :
         LoadLinuxClass(u"Win32_OnBoardDevice", SystemFiles("/")).instances) {
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

}  // namespace
