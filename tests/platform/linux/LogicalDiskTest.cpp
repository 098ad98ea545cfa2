/*
 * Tests the Win32_LogicalDisk class as the Linux loader fills it. It covers which mounts become
 * volumes and in what order, how file system types map to FileSystem and DriveType, and how sizes
 * and labels come from system calls through FixedSystemCalls. ShowProperty prints each checked
 * property as its type and value, or as NULL when empty. The live test compares the loader with
 * the C library's reading of /proc/self/mounts and with statvfs.
 */
#include <gtest/gtest.h>
#include <mntent.h>
#include <sys/statvfs.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WmiValues.h"
#include "base/TextEncoding.h"
#include "tests/platform/linux/LoadLinuxClass.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

namespace {

// One property and its expected printed form, such as "I4 3", or "NULL" for no value.
struct Expected {
    std::u16string_view property;
    std::string shown;
};

TEST(LogicalDiskTest, ListsEachVolumeOnceWithItsKind) {
    // The workstation folder under the fixtures path holds the mount table and disk links. Its
    // default system calls answer nothing.
    WmiClass disks = LoadLinuxClass(
        u"Win32_LogicalDisk", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation"));
    // Kernel file systems, tmpfs, the bind mount of /srv/data and the snap image are left out;
    // the volumes come sorted by mount point.
    ASSERT_EQ(disks.instances.size(), 6u);
    // One list per volume in the loader's order, and only the listed properties are checked.
    // DriveType is 3 for fixed, 2 for removable, 4 for network and 5 for optical. MediaType is 12
    // for fixed, 11 for removable and optical media, and NULL for a share.
    const std::vector<Expected> expected[] = {
        {{u"DeviceID", "BSTR /"},
         {u"Name", "BSTR /"},
         {u"Caption", "BSTR /"},
         {u"DriveType", "I4 3"},
         {u"Description", "BSTR Local Fixed Disk"},
         {u"MediaType", "I4 12"},
         {u"FileSystem", "BSTR ext4"},
         // Sizes and labels come from the kernel, which the fixture does not answer.
         {u"Size", "NULL"},
         {u"FreeSpace", "NULL"},
         {u"VolumeName", "NULL"},
         {u"VolumeSerialNumber", "BSTR 3F1C2A7E"}},
        {{u"DeviceID", "BSTR /boot/efi"},
         {u"DriveType", "I4 3"},
         {u"FileSystem", "BSTR FAT32"},
         {u"VolumeSerialNumber", "BSTR A1B2C3D4"}},
        {{u"DeviceID", "BSTR /media/alice/DVD"},
         {u"DriveType", "I4 5"},
         {u"Description", "BSTR CD-ROM Disc"},
         {u"MediaType", "I4 11"},
         {u"FileSystem", "BSTR CDFS"},
         {u"VolumeSerialNumber", "NULL"}},
        {{u"DeviceID", "BSTR /media/alice/KINGSTON USB"},
         {u"DriveType", "I4 2"},
         {u"Description", "BSTR Removable Disk"},
         {u"MediaType", "I4 11"},
         {u"FileSystem", "BSTR exFAT"},
         {u"VolumeName", "BSTR KINGSTON USB"}},
        {{u"DeviceID", "BSTR /mnt/share"},
         {u"DriveType", "I4 4"},
         {u"Description", "BSTR Network Connection"},
         {u"MediaType", "NULL"},
         {u"FileSystem", "BSTR nfs4"},
         {u"VolumeName", "NULL"},
         {u"VolumeSerialNumber", "NULL"}},
        {{u"DeviceID", "BSTR /var/lib/vm"}, {u"DriveType", "I4 3"}, {u"FileSystem", "BSTR xfs"}},
    };
    // expected holds six lists, matching the asserted count, so instance i is always in range.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        for (const Expected& e : expected[i]) {
            EXPECT_EQ(ShowProperty(disks.instances[i], e.property), e.shown)
                << "volume " << i << ": " << Utf8Of(e.property);
        }
    }
}

// The kernel tells each volume's size and label; the label it gives beats the link udev made,
// and a share is never asked for one.
TEST(LogicalDiskTest, SizesAndLabelsFromTheKernel) {
    FixedSystemCalls calls;
    // spaces maps a mount point to its size and then its free bytes. Both are printed as decimal
    // strings with type BSTR, not as numbers.
    calls.spaces["/"] = {512'110'190'592, 128'027'547'648};
    calls.spaces["/mnt/share"] = {4'000'000'000'000, 1'000'000'000'000};
    calls.fileSystemLabels["/"] = "system";
    calls.fileSystemLabels["/media/alice/KINGSTON USB"] = "KINGSTON";
    // The share is given a label here, yet its VolumeName must stay NULL, while its sizes are
    // still used.
    calls.fileSystemLabels["/mnt/share"] = "share";
    WmiClass disks = LoadLinuxClass(
        u"Win32_LogicalDisk", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation",
                                          std::make_shared<FixedSystemCalls>(calls)));
    ASSERT_EQ(disks.instances.size(), 6u);
    // /boot/efi has no entry in spaces or fileSystemLabels, so its Size and VolumeName stay NULL.
    const struct {
        std::size_t volume;
        std::vector<Expected> expected;
    } cases[] = {
        {0,
         {{u"DeviceID", "BSTR /"},
          {u"Size", "BSTR 512110190592"},
          {u"FreeSpace", "BSTR 128027547648"},
          {u"VolumeName", "BSTR system"}}},
        {1, {{u"DeviceID", "BSTR /boot/efi"}, {u"Size", "NULL"}, {u"VolumeName", "NULL"}}},
        {3, {{u"DeviceID", "BSTR /media/alice/KINGSTON USB"}, {u"VolumeName", "BSTR KINGSTON"}}},
        {4,
         {{u"DeviceID", "BSTR /mnt/share"},
          {u"Size", "BSTR 4000000000000"},
          {u"FreeSpace", "BSTR 1000000000000"},
          {u"VolumeName", "NULL"}}},
    };
    for (const auto& c : cases) {
        for (const Expected& e : c.expected) {
            EXPECT_EQ(ShowProperty(disks.instances[c.volume], e.property), e.shown)
                << "volume " << c.volume << ": " << Utf8Of(e.property);
        }
    }
}

TEST(LogicalDiskTest, FileSystemNamesAndDriveTypes) {
    const struct {
        const char* fsType;
        const char* source;
        const char* fileSystem;
        int driveType;
    } cases[] = {
        {"ntfs3", "/dev/sdc1", "NTFS", 3},           {"ntfs", "/dev/sdc1", "NTFS", 3},
        {"vfat", "/dev/sdc1", "FAT32", 3},           {"exfat", "/dev/sdc1", "exFAT", 3},
        {"iso9660", "/dev/sdc1", "CDFS", 5},         {"udf", "/dev/sdc1", "UDF", 5},
        {"btrfs", "/dev/sdc1", "btrfs", 3},          {"cifs", "//nas/share", "cifs", 4},
        {"smb3", "//nas/share", "smb3", 4},          {"nfs", "nas:/export", "nfs", 4},
        {"fuse.sshfs", "me@host:", "fuse.sshfs", 4},
    };
    for (const auto& c : cases) {
        TempTree tree;
        // A one-line mountinfo whose fields after "-" are the type, the source and the super
        // options. ntfs3 and ntfs become NTFS, vfat becomes FAT32, exfat becomes exFAT, iso9660
        // becomes CDFS and udf stays UDF. Other types keep their Linux names. Network types and
        // fuse.sshfs give DriveType 4, and the optical types give 5.
        tree.Write("/proc/self/mountinfo",
                   std::string("30 1 8:33 / /data rw - ") + c.fsType + " " + c.source + " rw\n");
        WmiClass disks = LoadLinuxClass(u"Win32_LogicalDisk", tree.Files());
        ASSERT_EQ(disks.instances.size(), 1u) << c.fsType;
        EXPECT_EQ(ShowProperty(disks.instances[0], u"FileSystem"),
                  std::string("BSTR ") + c.fileSystem)
            << c.fsType;
        EXPECT_EQ(ShowProperty(disks.instances[0], u"DriveType"),
                  "I4 " + std::to_string(c.driveType))
            << c.fsType;
    }
}

TEST(LogicalDiskTest, ABindMountOfAFolderYieldsToTheWholeVolume) {
    // The folder is mounted first; the volume's own mount still names it.
    TempTree tree;
    // Both lines share device 8:1, and the bind of a folder comes first in the table. The volume
    // must still be reported at /home, the mount whose root field is /.
    tree.Write("/proc/self/mountinfo",
               "30 1 8:1 /home/shared /srv/shared rw - ext4 /dev/sda1 rw\n"
               "31 1 8:1 / /home rw - ext4 /dev/sda1 rw\n");
    WmiClass disks = LoadLinuxClass(u"Win32_LogicalDisk", tree.Files());
    ASSERT_EQ(disks.instances.size(), 1u);
    EXPECT_EQ(ShowProperty(disks.instances[0], u"DeviceID"), "BSTR /home");
}

TEST(LogicalDiskTest, NoMountTableNoVolumes) {
    TempTree tree;
    // With no mountinfo file the class still loads, with no instances.
    EXPECT_TRUE(LoadLinuxClass(u"Win32_LogicalDisk", tree.Files()).instances.empty());
}

// Live: every volume is a mount point of this process, "/" among them when it is on a block
// device, and its size is the one statvfs gives. The mount table is read through the C
// library here.
TEST(LogicalDiskTest, LiveVolumesAreMountedFileSystems) {
    std::set<std::string> mountPoints;
    bool rootOnDevice = false;
    // A second reading of the mount table that does not go through the loader's parser.
    if (FILE* table = setmntent("/proc/self/mounts", "r")) {
        while (mntent* mount = getmntent(table)) {
            mountPoints.insert(mount->mnt_dir);
            // Root counts as on a device only when its source starts with /dev/. Otherwise the
            // loader must not list "/".
            if (std::string(mount->mnt_dir) == "/" &&
                std::string(mount->mnt_fsname).starts_with("/dev/")) {
                rootOnDevice = true;
            }
        }
        endmntent(table);
    }
    WmiClass disks = LoadLinuxClass(u"Win32_LogicalDisk", SystemFiles());
    bool sawRoot = false;
    for (const WmiInstance& disk : disks.instances) {
        for (const WmiProperty& property : disk.properties) {
            // TypeMismatch gives an empty string when the property's value agrees with its
            // declared type.
            EXPECT_EQ(TypeMismatch(property), "");
        }
        std::string mountPoint = Utf16ToUtf8(FindProperty(disk, u"DeviceID")->value.Text());
        EXPECT_TRUE(mountPoints.contains(mountPoint)) << mountPoint;
        sawRoot = sawRoot || mountPoint == "/";
        if (mountPoint == "/") {
            struct statvfs usage {};
            ASSERT_EQ(statvfs("/", &usage), 0);
            // Size is the block count times the fragment size from statvfs, widened to 64 bits
            // before multiplying.
            EXPECT_EQ(ShowProperty(disk, u"Size"),
                      "BSTR " + std::to_string(std::uint64_t{usage.f_blocks} * usage.f_frsize));
        }
    }
    EXPECT_EQ(sawRoot, rootOnDevice);
}

}  // namespace
