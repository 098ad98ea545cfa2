/*
 * Checks Win32_DiskDrive as LoadLinuxClass builds it from Linux block-device files. A workstation
 * fixture covers NVMe, SATA, USB and virtio disks. Small TempTrees cover details that can't be
 * read and devices that are not disks. A live test compares each reported size with
 * /proc/partitions. Values are compared as ShowProperty text, and the properties are also checked
 * for type mismatches.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

struct Expected {
    std::u16string_view property;
    std::string shown;
};

// The workstation fixture folder, under the fixtures directory the build passes in
// QUORVANE_LINUX_FIXTURES.
SystemFiles Workstation() {
    return SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation");
}

TEST(DiskDriveTest, DescribesEachKindOfDisk) {
    WmiClass disks = LoadLinuxClass(u"Win32_DiskDrive", Workstation());
    // Loop devices, optical drives and the floppy drive are not disk drives.
    ASSERT_EQ(disks.instances.size(), 4u);
    // Geometry uses 255 heads and 63 sectors per track, and Size counts whole cylinders only. For
    // the first disk a cylinder is 255 * 63 * 512 = 8225280 bytes. 62260 cylinders then give
    // 512105932800 bytes, 15876300 tracks and 1000206900 sectors. Size and those totals are shown
    // as BSTR, the smaller counts as I4.
    const std::vector<Expected> expected[] = {
        {{u"Index", "I4 0"},
         {u"DeviceID", "BSTR \\\\.\\PHYSICALDRIVE0"},
         {u"Name", "BSTR \\\\.\\PHYSICALDRIVE0"},
         {u"Model", "BSTR WDC PC SN720 SDAQNTW-512G-1001"},
         {u"Caption", "BSTR WDC PC SN720 SDAQNTW-512G-1001"},
         {u"Manufacturer", "BSTR (Standard disk drives)"},
         {u"Description", "BSTR Disk drive"},
         {u"InterfaceType", "BSTR SCSI"},
         {u"MediaType", "BSTR Fixed hard disk media"},
         {u"Size", "BSTR 512105932800"},
         {u"BytesPerSector", "I4 512"},
         {u"TotalHeads", "I4 255"},
         {u"TracksPerCylinder", "I4 255"},
         {u"SectorsPerTrack", "I4 63"},
         {u"TotalCylinders", "BSTR 62260"},
         {u"TotalTracks", "BSTR 15876300"},
         {u"TotalSectors", "BSTR 1000206900"},
         {u"Partitions", "I4 0"},
         {u"SerialNumber", "BSTR 184570802442"},
         {u"FirmwareRevision", "BSTR 10109122"},
         {u"SCSIPort", "NULL"},
         {u"SCSIBus", "NULL"},
         {u"SCSITargetId", "NULL"},
         {u"SCSILogicalUnit", "NULL"}},
        // SATA: the "ATA" vendor is dropped, the serial comes from udev.
        {{u"Index", "I4 1"},
         {u"DeviceID", "BSTR \\\\.\\PHYSICALDRIVE1"},
         {u"Model", "BSTR Samsung SSD 860"},
         {u"InterfaceType", "BSTR IDE"},
         {u"MediaType", "BSTR Fixed hard disk media"},
         {u"Size", "BSTR 1000202273280"},
         {u"TotalCylinders", "BSTR 121601"},
         {u"Partitions", "I4 2"},
         {u"SerialNumber", "BSTR S3Z9NB0K123456A"},
         {u"FirmwareRevision", "BSTR 4B6Q"},
         {u"SCSIPort", "I4 0"},
         {u"SCSIBus", "I4 0"},
         {u"SCSITargetId", "I4 0"},
         {u"SCSILogicalUnit", "I4 0"}},
        // USB stick: vendor and model, serial from the unit serial number page.
        {{u"Index", "I4 2"},
         {u"Model", "BSTR Kingston DataTraveler 3.0"},
         {u"InterfaceType", "BSTR USB"},
         {u"MediaType", "BSTR Removable Media"},
         {u"Size", "BSTR 30943503360"},
         {u"Partitions", "I4 1"},
         {u"SerialNumber", "BSTR 60A44C413A8F"},
         {u"FirmwareRevision", "BSTR PMAP"},
         {u"SCSIPort", "I4 6"}},
        // virtio: no model of its own, so the PCI function's name.
        {{u"Index", "I4 3"},
         {u"Model", "BSTR Virtio 1.0 block device"},
         {u"InterfaceType", "BSTR SCSI"},
         {u"Size", "BSTR 1069286400"},
         {u"SerialNumber", "BSTR vd-serial-01"},
         {u"FirmwareRevision", "NULL"},
         {u"SCSIPort", "NULL"}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        for (const Expected& e : expected[i]) {
            EXPECT_EQ(ShowProperty(disks.instances[i], e.property), e.shown)
                << "disk " << i << ": " << Utf8Of(e.property);
        }
        // Besides the listed values, no property of any disk may report a type mismatch.
        for (const WmiProperty& property : disks.instances[i].properties) {
            EXPECT_EQ(TypeMismatch(property), "") << "disk " << i;
        }
    }
}

TEST(DiskDriveTest, LeavesOutWhatCannotBeRead) {
    // A disk whose device folder tells nothing: no model, no sector size, no removable flag.
    TempTree tree;
    // Only a size file is given; with no sector size, Size and the geometry must come out NULL,
    // while Partitions still reads 0.
    tree.Write("/sys/devices/platform/disk/block/sdz/size", "2048\n");
    // The disk is reached through its /sys/block entry, a relative link into the devices tree.
    tree.Link("/sys/block/sdz", "../devices/platform/disk/block/sdz");
    WmiClass disks = LoadLinuxClass(u"Win32_DiskDrive", tree.Files());
    ASSERT_EQ(disks.instances.size(), 1u);
    // MediaType falls back to "Format is unknown" rather than NULL when no removable flag can be
    // read.
    const Expected expected[] = {
        {u"Model", "NULL"},          {u"Caption", "NULL"},
        {u"InterfaceType", "NULL"},  {u"MediaType", "BSTR Format is unknown"},
        {u"Size", "NULL"},           {u"BytesPerSector", "NULL"},
        {u"TotalCylinders", "NULL"}, {u"TotalSectors", "NULL"},
        {u"SerialNumber", "NULL"},   {u"FirmwareRevision", "NULL"},
        {u"Partitions", "I4 0"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(disks.instances[0], e.property), e.shown) << Utf8Of(e.property);
    }
}

TEST(DiskDriveTest, SkipsDevicesThatAreNotDisks) {
    TempTree tree;
    // Each of these names must be passed over even though it has a size file.
    for (const char* name : {"loop3", "ram0", "zram0", "dm-0", "md127", "sr0", "fd0", "nbd0",
                             "mmcblk0boot0", "mmcblk0rpmb", "nvme0c0n1"}) {
        tree.Write(std::string("/sys/block/") + name + "/size", "8\n");
    }
    tree.Write("/sys/block/nvme0c0n1/hidden", "1\n");  // a path of a multipath disk
    // The card mmcblk0 itself is the one disk kept, while its boot and rpmb areas above are not.
    tree.Write("/sys/block/mmcblk0/size", "8\n");
    WmiClass disks = LoadLinuxClass(u"Win32_DiskDrive", tree.Files());
    ASSERT_EQ(disks.instances.size(), 1u);
    EXPECT_EQ(ShowProperty(disks.instances[0], u"DeviceID"), "BSTR \\\\.\\PHYSICALDRIVE0");
}

// Live: each disk's size is whole cylinders of one of the whole disks the kernel lists in
// /proc/partitions (sizes in KiB there).
TEST(DiskDriveTest, LiveSizesMatchTheKernelsPartitionTable) {
    std::ifstream partitions("/proc/partitions");
    // Byte sizes of the whole disks: a name counts only when /sys/block/<name>/size exists.
    std::vector<std::uint64_t> diskBytes;
    std::string line;
    while (std::getline(partitions, line)) {
        std::istringstream fields(line);
        unsigned major = 0;
        unsigned minor = 0;
        std::uint64_t blocks = 0;
        std::string name;
        // The header line and blank lines fail this read and are skipped; blocks are KiB, hence
        // the factor 1024.
        if (fields >> major >> minor >> blocks >> name &&
            std::ifstream("/sys/block/" + name + "/size").good()) {
            diskBytes.push_back(blocks * 1024);
        }
    }
    WmiClass disks = LoadLinuxClass(u"Win32_DiskDrive", SystemFiles());
    for (const WmiInstance& disk : disks.instances) {
        for (const WmiProperty& property : disk.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
        const WmiProperty* size = FindProperty(disk, u"Size");
        const WmiProperty* bytesPerSector = FindProperty(disk, u"BytesPerSector");
        ASSERT_NE(size, nullptr);
        ASSERT_NE(bytesPerSector, nullptr);
        // A disk whose Size or BytesPerSector is NULL has nothing to compare and is skipped.
        if (size->value.vt() != win::VT_BSTR || bytesPerSector->value.vt() != win::VT_I4) {
            continue;
        }
        std::uint64_t bytes = std::stoull(Utf8Of(size->value.Text()));
        // Bytes in one cylinder: 8225280 for 512-byte sectors.
        std::uint64_t cylinder =
            255ull * 63 * static_cast<std::uint64_t>(bytesPerSector->value.Integer());
        bool matches = false;
        for (std::uint64_t whole : diskBytes) {
            // The size may fall short of a whole disk by less than one cylinder, never exceed it.
            // A 1000204886016-byte disk holds 121601 whole cylinders, 1000202273280 bytes, 2612736
            // short.
            matches = matches || (bytes <= whole && whole - bytes < cylinder);
        }
        EXPECT_TRUE(matches) << ShowProperty(disk, u"DeviceID") << " size " << bytes;
    }
}

}  // namespace
