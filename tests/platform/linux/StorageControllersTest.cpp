/*
 * Tests that the Linux IDE and SCSI controller classes list PCI mass-storage functions read from a
 * sysfs tree. The trees are a fixture with a device database, hand-built trees without one, and
 * the running system. The PCI class code decides which of the two classes shows a function. Names
 * and manufacturers come from the database when it knows the ids, otherwise from built-in class
 * names and the hexadecimal vendor id. Live results are checked against the kernel's own PCI list.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

std::string Fixture(const char* name) {
    // Fixture folders sit under the directory named by the QUORVANE_LINUX_FIXTURES macro.
    return std::string(QUORVANE_LINUX_FIXTURES) + "/" + name;
}

// The properties both controller classes have, shown, for each instance.
std::vector<std::vector<std::string>> Controllers(const WmiClass& controllers) {
    std::vector<std::vector<std::string>> shown;
    for (const WmiInstance& instance : controllers.instances) {
        // Besides collecting rows, every instance is checked here: PNPDeviceID must equal
        // DeviceID, and Caption and Description must both equal Name.
        EXPECT_EQ(ShowProperty(instance, u"PNPDeviceID"), ShowProperty(instance, u"DeviceID"));
        EXPECT_EQ(ShowProperty(instance, u"Caption"), ShowProperty(instance, u"Name"));
        EXPECT_EQ(ShowProperty(instance, u"Description"), ShowProperty(instance, u"Name"));
        // Each row holds DeviceID, Name, Manufacturer, Status and ConfigManagerErrorCode in that
        // order, as ShowProperty renders them with their type prefix.
        shown.push_back({ShowProperty(instance, u"DeviceID"), ShowProperty(instance, u"Name"),
                         ShowProperty(instance, u"Manufacturer"), ShowProperty(instance, u"Status"),
                         ShowProperty(instance, u"ConfigManagerErrorCode")});
    }
    return shown;
}

TEST(StorageControllersTest, PciClassDecidesWhichClassListsAController) {
    WmiClass ide = LoadLinuxClass(u"Win32_IDEController", SystemFiles(Fixture("pci_board")));
    // The AHCI controller, named from the database.
    EXPECT_EQ(Controllers(ide),
              (std::vector<std::vector<std::string>>{
                  {"BSTR PCI\\VEN_8086&DEV_2922&SUBSYS_11001AF4&REV_02\\0000:00:1f.2",
                   "BSTR 82801IR/IO/IH (ICH9R/DO/DH) 6 port SATA Controller [AHCI mode]",
                   "BSTR Intel Corporation", "BSTR OK", "I4 0"}}));
    // The IDE class shows DriverName as MISSING, whereas the SCSI class below shows NULL for a
    // function with no driver.
    EXPECT_EQ(ShowProperty(ide.instances.at(0), u"DriverName"), "MISSING");

    WmiClass scsi = LoadLinuxClass(u"Win32_SCSIController", SystemFiles(Fixture("pci_board")));
    EXPECT_EQ(Controllers(scsi),
              (std::vector<std::vector<std::string>>{
                  // Known device.
                  {"BSTR PCI\\VEN_1AF4&DEV_1042&SUBSYS_11001AF4&REV_01\\0000:00:02.0",
                   "BSTR Virtio 1.0 block device", "BSTR Red Hat, Inc.", "BSTR OK", "I4 0"},
                  // Unknown vendor, subclass unknown to the database: the built-in class name.
                  {"BSTR PCI\\VEN_1000&DEV_0079&SUBSYS_92601000&REV_05\\0000:00:05.0",
                   "BSTR RAID bus controller", "BSTR 0x1000", "BSTR OK", "I4 0"},
                  // Unknown device of a subclass the database names; no driver bound.
                  {"BSTR PCI\\VEN_144D&DEV_A808&SUBSYS_A801144D&REV_00\\0000:03:00.0",
                   "BSTR NVM Express controller", "BSTR 0x144D", "BSTR Error", "I4 28"}}));
    std::vector<std::string> drivers;
    for (const WmiInstance& instance : scsi.instances) {
        drivers.push_back(ShowProperty(instance, u"DriverName"));
    }
    // Drivers follow the rows' order; the NVMe function, with no driver bound, shows NULL,
    // matching its Status of Error and code 28 above.
    EXPECT_EQ(drivers, (std::vector<std::string>{"BSTR virtio-pci", "BSTR megaraid_sas", "NULL"}));
}

TEST(StorageControllersTest, WithoutTheDatabaseTheKindOfControllerIsTheName) {
    struct Case {
        const char* pciClass;
        bool scsi;
        std::string name;
    };
    // Each class code is 0x01 for mass storage, then subclass and programming interface; per these
    // cases, subclasses 01 and 06 go to the IDE class and 00, 04, 07, 08 and 80 to the SCSI class.
    const Case cases[] = {
        {"0x010185", false, "BSTR IDE interface"},
        {"0x010601", false, "BSTR SATA controller"},
        {"0x010000", true, "BSTR SCSI storage controller"},
        {"0x010400", true, "BSTR RAID bus controller"},
        {"0x010700", true, "BSTR Serial Attached SCSI controller"},
        {"0x010802", true, "BSTR Non-Volatile memory controller"},
        {"0x018000", true, "BSTR Mass storage controller"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh tree with no database and one function of vendor 0x1b36, so Name
        // must come from the class code and Manufacturer from the vendor id in upper-case hex.
        TempTree tree;
        const std::string folder = "/sys/devices/pci0000:00/0000:00:04.0";
        tree.Write(folder + "/vendor", "0x1b36\n");
        tree.Write(folder + "/device", "0x0010\n");
        tree.Write(folder + "/subsystem_vendor", "0x1af4\n");
        tree.Write(folder + "/subsystem_device", "0x1100\n");
        tree.Write(folder + "/revision", "0x02\n");
        tree.Write(folder + "/class", std::string(c.pciClass) + "\n");
        // The function is reached through a relative link under the bus directory to its device
        // folder, as on a real system.
        tree.Link("/sys/bus/pci/devices/0000:00:04.0", "../../../devices/pci0000:00/0000:00:04.0");
        WmiClass listed = c.scsi ? LoadLinuxClass(u"Win32_SCSIController", tree.Files())
                                 : LoadLinuxClass(u"Win32_IDEController", tree.Files());
        WmiClass other = c.scsi ? LoadLinuxClass(u"Win32_IDEController", tree.Files())
                                : LoadLinuxClass(u"Win32_SCSIController", tree.Files());
        ASSERT_EQ(listed.instances.size(), 1u) << c.pciClass;
        EXPECT_TRUE(other.instances.empty()) << c.pciClass;
        EXPECT_EQ(ShowProperty(listed.instances[0], u"Name"), c.name) << c.pciClass;
        EXPECT_EQ(ShowProperty(listed.instances[0], u"Manufacturer"), "BSTR 0x1B36") << c.pciClass;
    }
}

TEST(StorageControllersTest, FunctionsWithUnreadableIdentityAreLeftOut) {
    TempTree tree;
    const std::string folder = "/sys/devices/pci0000:00/0000:00:04.0";
    tree.Write(folder + "/vendor", "0x1b36\n");
    // Only the device id is unreadable, yet the whole function must be left out rather than listed
    // with a partial identity.
    tree.Write(folder + "/device", "not hex\n");
    tree.Write(folder + "/subsystem_vendor", "0x1af4\n");
    tree.Write(folder + "/subsystem_device", "0x1100\n");
    tree.Write(folder + "/revision", "0x02\n");
    tree.Write(folder + "/class", "0x010000\n");
    tree.Link("/sys/bus/pci/devices/0000:00:04.0", "../../../devices/pci0000:00/0000:00:04.0");
    EXPECT_TRUE(LoadLinuxClass(u"Win32_SCSIController", tree.Files()).instances.empty());
}

// Vendor and device of each live function, from the kernel's older list (bus and slot, then
// vendor and device as one hexadecimal number), and the driver in its last column.
struct ListedFunction {
    std::string ids;     // "VEN_1AF4&DEV_1042"
    std::string driver;  // empty when none is bound
};

// Lines whose second field is not eight characters are skipped, and the ids are upper-cased to
// match DeviceID's spelling; for example, '1af41042' becomes VEN_1AF4&DEV_1042.
std::vector<ListedFunction> KernelPciList() {
    std::vector<ListedFunction> functions;
    std::ifstream list("/proc/bus/pci/devices");
    std::string line;
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string slot, ids;
        fields >> slot >> ids;
        if (ids.size() != 8)
            continue;
        for (char& c : ids)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        std::vector<std::string> rest;
        for (std::string field; fields >> field;)
            rest.push_back(field);
        // 17 numeric columns follow the ids; a driver name, when bound, comes after them.
        std::string driver = rest.size() > 15 ? rest.back() : "";
        functions.push_back({"VEN_" + ids.substr(0, 4) + "&DEV_" + ids.substr(4), driver});
    }
    return functions;
}

TEST(StorageControllersTest, LiveControllersAreFunctionsTheKernelLists) {
    std::vector<ListedFunction> listed = KernelPciList();
    // Every controller the running system shows in either class must have each property of its
    // declared type, and a DeviceID containing the ids of some function in the kernel list.
    for (std::u16string_view className : {u"Win32_IDEController", u"Win32_SCSIController"}) {
        for (const WmiInstance& instance : LoadLinuxClass(className, SystemFiles("/")).instances) {
            for (const WmiProperty& property : instance.properties) {
                EXPECT_EQ(TypeMismatch(property), "");
            }
            std::string id = ShowProperty(instance, u"DeviceID");
            const ListedFunction* match = nullptr;
            for (const ListedFunction& function : listed) {
                // The last function whose ids occur in the DeviceID is kept; only its presence and
                // its driver matter below.
                if (id.find(function.ids) != std::string::npos)
                    match = &function;
            }
            ASSERT_TRUE(match) << id;
            EXPECT_TRUE(ShowProperty(instance, u"Name").starts_with("BSTR ")) << id;
            // A bound driver shows as working; the SCSI class names it.
            if (!match->driver.empty()) {
                EXPECT_EQ(ShowProperty(instance, u"Status"), "BSTR OK") << id;
                std::string driverName = ShowProperty(instance, u"DriverName");
                // The IDE class shows DriverName as MISSING, so either that or the kernel's driver
                // name is accepted.
                EXPECT_TRUE(driverName == "MISSING" || driverName == "BSTR " + match->driver)
                    << id << " " << driverName;
            }
        }
    }
}

}  // namespace
