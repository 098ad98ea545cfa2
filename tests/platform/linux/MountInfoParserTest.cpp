/*
 * Checks that ParseMountInfo splits each mountinfo line into a MountInfoEntry. Optional fields are
 * skipped, octal escapes are undone, and lines that do not fit the format are dropped without
 * losing the good lines around them.
 */
#include "platform/linux/parsers/MountInfoParser.h"

#include <gtest/gtest.h>

namespace {

TEST(MountInfoParser, ReadsEachField) {
    // \040 is a space, \011 a tab and \134 a backslash, written as three-digit octal escapes as
    // the kernel does.
    std::vector<MountInfoEntry> mounts = ParseMountInfo(
        "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw,discard\n"
        "36 25 0:32 /sub\\040dir /media/My\\040Disk\\011x rw shared:5 master:1 - "
        "fuse.sshfs me@host:/home\\134x rw,user_id=0\n"
        "40 27 0:38 / /sys/fs/cgroup/unified rw - cgroup2 cgroup2\n");
    ASSERT_EQ(mounts.size(), 3u);

    EXPECT_EQ(mounts[0].mountId, 27u);
    EXPECT_EQ(mounts[0].parentId, 1u);
    // The device field 254:0 splits at its colon into major 254 and minor 0.
    EXPECT_EQ(mounts[0].major, 254u);
    EXPECT_EQ(mounts[0].minor, 0u);
    EXPECT_EQ(mounts[0].root, "/");
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[0].mountOptions, "rw,relatime");
    EXPECT_EQ(mounts[0].fsType, "ext4");
    EXPECT_EQ(mounts[0].source, "/dev/vda");
    EXPECT_EQ(mounts[0].superOptions, "rw,discard");

    // Optional fields before the separator are skipped; octal escapes are undone.
    EXPECT_EQ(mounts[1].root, "/sub dir");
    EXPECT_EQ(mounts[1].mountPoint, "/media/My Disk\tx");
    EXPECT_EQ(mounts[1].fsType, "fuse.sshfs");
    EXPECT_EQ(mounts[1].source, "me@host:/home\\x");

    // Super options may be missing altogether.
    EXPECT_EQ(mounts[2].fsType, "cgroup2");
    EXPECT_EQ(mounts[2].source, "cgroup2");
    EXPECT_EQ(mounts[2].superOptions, "");
}

TEST(MountInfoParser, SkipsMalformedLines) {
    const char* cases[] = {
        "",
        "27 1 254:0 / / rw,relatime ext4 /dev/vda rw",  // no separator
        "27 1 254:0 / / rw,relatime - ext4",            // no source
        "x 1 254:0 / / rw - ext4 /dev/vda rw",          // id not a number
        "27 1 254 / / rw - ext4 /dev/vda rw",           // device without minor
        "27 1 254:0 / /",                               // cut off
    };
    for (const char* line : cases) {
        // Each line is dropped whole instead of giving a partly filled entry.
        EXPECT_TRUE(ParseMountInfo(line).empty()) << line;
    }
    // A malformed line does not cost the good ones around it.
    EXPECT_EQ(ParseMountInfo("27 1 254:0 / / rw - ext4 /dev/vda rw\ngarbage\n"
                             "28 27 0:25 / /tmp rw - tmpfs tmpfs rw\n")
                  .size(),
              2u);
}

TEST(MountInfoParser, LeavesIncompleteEscapesAlone) {
    std::vector<MountInfoEntry> mounts =
        ParseMountInfo("27 1 8:1 / /mnt/a\\04 rw - ext4 /dev/sda1\\9 rw\n");
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].mountPoint, "/mnt/a\\04");
    EXPECT_EQ(mounts[0].source, "/dev/sda1\\9");
}

}  // namespace
