/*
 * Checks the sysfs helpers against small file trees built by TempTree. FollowLink turns a symlink
 * into an absolute, normalised path inside the tree. HasPathPart matches a prefix against whole
 * path parts. The readers parse one decimal number or one trimmed text value per file. Each test
 * writes its files first, then reads them through tree.Files(), so the helpers see that root and
 * not the machine's.
 */
#include "platform/linux/wmi/SysfsValues.h"

#include <gtest/gtest.h>

#include "TempTree.h"

namespace {

TEST(SysfsValuesTest, FollowLinkGivesTheAbsoluteTarget) {
    TempTree tree;
    tree.Link("/sys/block/vda", "../devices/pci0000:00/0000:00:02.0/virtio1/block/vda");
    // The "." part and the "ata1/.." pair must fold away, so this link ends at
    // .../ata2/block/sda/sda1, as the second case expects.
    tree.Link("/sys/dev/block/8:1", "../../devices/./ata1/../ata2/block/sda/sda1");
    tree.Link("/sys/class/x/absolute", "/sys/devices/x");
    // Three ".." steps from a link at "/" cannot climb above the root, so the target is "/b".
    tree.Link("/a", "../../../b");
    // A plain file and not a link: FollowLink gives nullopt for it, just as it does for a missing
    // path.
    tree.Write("/sys/block/sda/size", "8\n");
    const struct {
        const char* path;
        std::optional<std::string> target;
    } cases[] = {
        {"/sys/block/vda", "/sys/devices/pci0000:00/0000:00:02.0/virtio1/block/vda"},
        {"/sys/dev/block/8:1", "/sys/devices/ata2/block/sda/sda1"},
        {"/sys/class/x/absolute", "/sys/devices/x"},
        {"/a", "/b"},  // ".." stops at the root
        {"/sys/block/sda/size", std::nullopt},
        {"/sys/block/missing", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(linux_wmi::FollowLink(tree.Files(), c.path), c.target) << c.path;
    }
}

TEST(SysfsValuesTest, HasPathPartMatchesWholeParts) {
    const struct {
        const char* path;
        const char* prefix;
        bool has;
    } cases[] = {
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/host6", "usb", true},
        {"/sys/devices/pci0000:00/0000:00:17.0/ata1/host0", "ata", true},
        {"/sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1", "nvme", true},
        {"/sys/devices/virtual/block/loop0", "usb", false},
        {"/sys/devices/platform/ata_piix/x", "ata", false},
        {"/sys/devices/xusb1/y", "usb", false},
        {"/sys/devices/hostbridge/y", "host", false},
        {"/sys/devices/usb", "usb", true},
    };
    // The cases show that a part matches when it begins with the prefix and what follows is digits
    // or nothing: "usb1", "ata1" and a bare "usb" match, while "xusb1", "ata_piix" and
    // "hostbridge" do not.
    for (const auto& c : cases) {
        EXPECT_EQ(linux_wmi::HasPathPart(c.path, c.prefix), c.has) << c.path << " " << c.prefix;
    }
}

TEST(SysfsValuesTest, ReadsSingleValues) {
    TempTree tree;
    tree.Write("/number", " 4096\n");
    // The largest 64-bit value reads back whole, so ReadDecimal covers the full unsigned 64-bit
    // range.
    tree.Write("/big", "18446744073709551615\n");
    // This is 2^32, one past the 32-bit range, which ReadDecimal32 must refuse with nullopt.
    tree.Write("/huge", "4294967296\n");
    // A unit suffix makes the whole value unreadable; the leading digits are not taken on their
    // own.
    tree.Write("/word", "4096K\n");
    tree.Write("/blank", " \n\n");
    tree.Write("/text", "  Samsung SSD 860 \n");
    tree.Write("/feed", "\fSamsung SSD 860\v\n");
    tree.Write("/tabbed", "\v4096\f\n");
    const SystemFiles files = tree.Files();
    EXPECT_EQ(linux_wmi::ReadDecimal(files, "/number"), 4096u);
    EXPECT_EQ(linux_wmi::ReadDecimal(files, "/big"), 18446744073709551615ull);
    EXPECT_EQ(linux_wmi::ReadDecimal32(files, "/huge"), std::nullopt);
    EXPECT_EQ(linux_wmi::ReadDecimal32(files, "/number"), 4096u);
    EXPECT_EQ(linux_wmi::ReadDecimal(files, "/word"), std::nullopt);
    EXPECT_EQ(linux_wmi::ReadDecimal(files, "/blank"), std::nullopt);
    EXPECT_EQ(linux_wmi::ReadDecimal(files, "/missing"), std::nullopt);
    EXPECT_EQ(linux_wmi::ReadTrimmed(files, "/text"), "Samsung SSD 860");
    EXPECT_EQ(linux_wmi::ReadTrimmed(files, "/blank"), std::nullopt);
    // The vertical tab and the form feed are blanks too.
    EXPECT_EQ(linux_wmi::ReadTrimmed(files, "/feed"), "Samsung SSD 860");
    // A vertical tab and a form feed around the digits are stripped before the number is parsed.
    EXPECT_EQ(linux_wmi::ReadDecimal(files, "/tabbed"), 4096u);
}

}  // namespace
