/*
 * Checks Win32_CDROMDrive and Win32_FloppyDrive against the workstation fixture, and on the live
 * machine compares their instance counts with the sr* and fd* entries of /sys/block. Workstation
 * gives both fixture tests the same tree.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <string>
#include <vector>

#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

struct Expected {
    std::u16string_view property;
    std::string shown;
};

SystemFiles Workstation() {
    return SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation");
}

// Instances are expected in device order, sr0 then sr1. An empty drive takes its device path as
// Drive and shows Size as NULL, and Model is absent from this class.
TEST(CDROMDriveTest, DescribesLoadedAndEmptyDrives) {
    WmiClass drives = LoadLinuxClass(u"Win32_CDROMDrive", Workstation());
    ASSERT_EQ(drives.instances.size(), 2u);
    const std::vector<Expected> expected[] = {
        // The disc in sr0 is mounted, so its drive is known by the mount point.
        {{u"DeviceID", "BSTR /dev/sr0"},
         {u"Drive", "BSTR /media/alice/DVD"},
         {u"Id", "BSTR /media/alice/DVD"},
         {u"Name", "BSTR HL-DT-ST DVDRAM GH24NSD1"},
         {u"Caption", "BSTR HL-DT-ST DVDRAM GH24NSD1"},
         {u"Manufacturer", "BSTR HL-DT-ST"},
         {u"MediaLoaded", "BOOL true"},
         {u"Size", "BSTR 4700372992"},
         {u"MediaType", "BSTR CD-ROM"},
         {u"Model", "MISSING"}},
        {{u"DeviceID", "BSTR /dev/sr1"},
         {u"Drive", "BSTR /dev/sr1"},
         {u"Name", "BSTR ASUS DRW-24D5MT"},
         {u"MediaLoaded", "BOOL false"},
         {u"Size", "NULL"}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        for (const Expected& e : expected[i]) {
            EXPECT_EQ(ShowProperty(drives.instances[i], e.property), e.shown)
                << "drive " << i << ": " << Utf8Of(e.property);
        }
        for (const WmiProperty& property : drives.instances[i].properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

// The fixture must yield exactly one floppy instance, named by generic strings rather than by
// hardware data.
TEST(FloppyDriveTest, OnlyTheLegacyControllersDrivesCount) {
    WmiClass drives = LoadLinuxClass(u"Win32_FloppyDrive", Workstation());
    ASSERT_EQ(drives.instances.size(), 1u);
    const Expected expected[] = {
        {u"DeviceID", "BSTR /dev/fd0"},
        {u"Name", "BSTR Floppy disk drive"},
        {u"Caption", "BSTR Floppy disk drive"},
        {u"Manufacturer", "BSTR (Standard floppy disk drives)"},
        {u"Model", "MISSING"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(drives.instances[0], e.property), e.shown) << Utf8Of(e.property);
    }
}

// Live: one instance per sr* or fd* block device, however many this machine has (often none).
TEST(CDROMDriveTest, LiveDrivesAreTheOpticalBlockDevices) {
    std::size_t optical = 0;
    std::size_t floppy = 0;
    // If /sys/block cannot be opened both counts stay 0, and the loader must then report no drives
    // either.
    if (DIR* folder = opendir("/sys/block")) {
        while (dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            // Any entry whose name begins with sr or fd counts; the dot entries match neither
            // prefix.
            optical += name.starts_with("sr") ? 1 : 0;
            floppy += name.starts_with("fd") ? 1 : 0;
        }
        closedir(folder);
    }
    // SystemFiles() with no folder reads the running system.
    EXPECT_EQ(LoadLinuxClass(u"Win32_CDROMDrive", SystemFiles()).instances.size(), optical);
    EXPECT_EQ(LoadLinuxClass(u"Win32_FloppyDrive", SystemFiles()).instances.size(), floppy);
}

}  // namespace
