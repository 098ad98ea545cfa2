/*
 * Builds the Win32_LogicalDisk class from the mounts in /proc/self/mountinfo, one row per volume,
 * named by its mount point. ReadLogicalDisk keeps the mounts IsVolume accepts, folds repeated
 * mounts of one device into a single row, and resolves the sysfs block device behind each. From
 * these it derives the drive type, Windows file system name, space figures, label and serial.
 * Label and serial fall back on the udev links under /dev/disk. Rows come out sorted by mount
 * point, and Description and MediaType follow from the drive type alone.
 */
#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/FileAccess.h"
#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/MountInfoParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// Drive types of the class.
constexpr std::uint32_t kRemovableDisk = 2;
constexpr std::uint32_t kLocalDisk = 3;
constexpr std::uint32_t kNetworkDrive = 4;
constexpr std::uint32_t kCompactDisc = 5;
constexpr std::uint32_t kRamDisk = 6;

// driveType defaults to a local disk; size and freeSpace stay null when the space query fails.
struct LogicalDiskFacts {
    std::string mountPoint;
    std::uint32_t driveType = kLocalDisk;
    std::string fileSystem;
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> freeSpace;
    std::optional<std::string> volumeName;
    std::optional<std::string> volumeSerialNumber;
};

bool IsNetworkFileSystem(std::string_view type) {
    constexpr std::string_view kNetwork[] = {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "sshfs"};
    // Exact match only, so "nfs" and "nfs4" are listed separately and a type such as "nfsd" is not
    // a network file system.
    return std::find(std::begin(kNetwork), std::end(kNetwork), type) != std::end(kNetwork);
}

// File systems on block devices and network shares are volumes; kernel file systems, bind
// mounts of folders and read-only squashfs images (snaps) are not.
bool IsVolume(const MountInfoEntry& mount) {
    if (IsNetworkFileSystem(mount.fsType)) {
        return true;
    }
    // Network shares count even without a /dev source; any other mount must come from a /dev path
    // and not be squashfs.
    return mount.source.starts_with("/dev/") && mount.fsType != "squashfs";
}

std::string FileSystemName(const std::string& type) {
    struct NameEntry {
        std::string_view linuxName;
        std::string_view windowsName;
    };
    constexpr NameEntry kNames[] = {{"ntfs", "NTFS"},   {"ntfs3", "NTFS"},   {"vfat", "FAT32"},
                                    {"exfat", "exFAT"}, {"iso9660", "CDFS"}, {"udf", "UDF"}};
    for (const NameEntry& entry : kNames) {
        if (type == entry.linuxName) {
            return std::string(entry.windowsName);
        }
    }
    // Types without a Windows counterpart keep their Linux name, so "ext4" stays "ext4".
    return type;
}

// The disk folder in sysfs of the device with this number: the partition's parent disk, or the
// device itself when it is a whole disk.
struct BlockDevice {
    std::string name;  // "vda1"
    std::string diskFolder;
};

std::optional<BlockDevice> FindBlockDevice(const SystemFiles& files, const MountInfoEntry& mount) {
    // The mount's major:minor pair names a link under /sys/dev/block, such as "8:1", whose target
    // is the device's sysfs folder.
    std::string link =
        "/sys/dev/block/" + std::to_string(mount.major) + ":" + std::to_string(mount.minor);
    std::optional<std::string> folder = FollowLink(files, link);
    if (!folder) {
        return std::nullopt;
    }
    std::string disk = *folder;
    // A partition's folder lies inside its disk's, so cutting the last part gives the disk:
    // ".../block/vda/vda1" becomes ".../block/vda".
    if (files.Exists(*folder + "/partition")) {
        disk = folder->substr(0, folder->rfind('/'));
    }
    return BlockDevice{LastPart(*folder), disk};
}

std::uint32_t DriveType(const SystemFiles& files, const MountInfoEntry& mount,
                        const std::optional<BlockDevice>& device) {
    // Order matters: the file system type decides first, then the disk's bus and removable flag,
    // then the RAM file systems, so a USB stick holding an ISO 9660 file system is a CD and any
    // other USB volume is removable.
    if (IsNetworkFileSystem(mount.fsType)) {
        return kNetworkDrive;
    }
    if (mount.fsType == "iso9660" || mount.fsType == "udf") {
        return kCompactDisc;
    }
    if (device) {
        bool usb = HasPathPart(device->diskFolder, "usb");
        if (usb || ReadTrimmed(files, device->diskFolder + "/removable") == "1") {
            return kRemovableDisk;
        }
    }
    if (mount.fsType == "tmpfs" || mount.fsType == "ramfs") {
        return kRamDisk;
    }
    return kLocalDisk;
}

// udev escapes unsafe characters of labels in link names as "\xHH".
std::string UnescapeLinkName(std::string_view name) {
    std::string text;
    for (std::size_t i = 0; i < name.size(); ++i) {
        // An escape needs a backslash, 'x' and two hex digits; a backslash not so followed, or too
        // near the end, is copied as it stands.
        bool escape = name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
                      std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
                      std::isxdigit(static_cast<unsigned char>(name[i + 3]));
        if (escape) {
            auto digit = [](char c) {
                return std::isdigit(static_cast<unsigned char>(c))
                           ? c - '0'
                           : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
            };
            // "My\x20Disk" becomes "My Disk": 2 × 16 + 0 gives 32, the space, and i += 3 with the
            // loop's ++i passes over all four escape characters.
            text.push_back(static_cast<char>(digit(name[i + 2]) * 16 + digit(name[i + 3])));
            i += 3;
        } else {
            text.push_back(name[i]);
        }
    }
    return text;
}

// The name of the link in /dev/disk/<folder> that leads to the device.
std::optional<std::string> DiskLinkName(const SystemFiles& files, const std::string& folder,
                                        const std::optional<BlockDevice>& device) {
    if (!device) {
        return std::nullopt;
    }
    for (const std::string& name : files.List(folder)) {
        std::optional<std::string> target = files.ReadLink(file_access::JoinPath(folder, name));
        // The first link in listing order whose target's last part equals the device name wins, so
        // a partition is matched by its own name, such as vda1, not its disk's.
        if (target && LastPart(*target) == device->name) {
            return UnescapeLinkName(name);
        }
    }
    return std::nullopt;
}

// The first eight hex digits of the file system's UUID, as Windows shows a serial number.
std::optional<std::string> SerialFromUuid(const std::optional<std::string>& uuid) {
    if (!uuid) {
        return std::nullopt;
    }
    std::string digits;
    for (char c : *uuid) {
        if (std::isxdigit(static_cast<unsigned char>(c))) {
            // Keeps only hex digits, upper-cased, so dashes drop out: "4f6e-2c1a" gives
            // "4F6E2C1A".
            digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    // Fewer than eight hex digits give no serial.
    if (digits.size() < 8) {
        return std::nullopt;
    }
    return digits.substr(0, 8);
}

std::vector<LogicalDiskFacts> ReadLogicalDisk(const SystemFiles& files) {
    std::optional<std::string> mountInfo = files.ReadText("/proc/self/mountinfo");
    if (!mountInfo) {
        return {};
    }
    std::vector<MountInfoEntry> mounts = ParseMountInfo(*mountInfo);
    // A file system mounted in several places (or a folder of it bound elsewhere) is one volume:
    // the mount of its top folder counts, else its first mount.
    std::stable_sort(mounts.begin(), mounts.end(),
                     [](const MountInfoEntry& a, const MountInfoEntry& b) {
                         // True sorts ahead of false, so mounts of a file system's top folder come
                         // first while mountinfo order is kept within each group, and the dedup
                         // below meets the preferred mount first.
                         return (a.root == "/") > (b.root == "/");
                     });
    std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
    std::vector<LogicalDiskFacts> disks;
    for (const MountInfoEntry& mount : mounts) {
        // The seen set keys on major:minor, so a later mount of the same device is skipped, such
        // as a bind of /data/x at /srv after /data itself; rejected mounts never enter the set.
        if (!IsVolume(mount) || !seen.emplace(mount.major, mount.minor).second) {
            continue;
        }
        std::optional<BlockDevice> device = FindBlockDevice(files, mount);
        LogicalDiskFacts facts;
        facts.mountPoint = mount.mountPoint;
        facts.driveType = DriveType(files, mount, device);
        facts.fileSystem = FileSystemName(mount.fsType);
        // Both figures come from one space query, so either both are set or neither is.
        if (std::optional<FileSystemSpace> space = files.Calls().Space(mount.mountPoint)) {
            facts.size = space->size;
            facts.freeSpace = space->available;
        }
        // Asking a share for its label would wait on the server.
        if (facts.driveType != kNetworkDrive) {
            facts.volumeName = files.Calls().FileSystemLabel(mount.mountPoint);
        }
        // Covers network shares and file systems whose label call gives nothing.
        if (!facts.volumeName) {
            facts.volumeName = DiskLinkName(files, "/dev/disk/by-label", device);
        }
        // The serial comes from the by-uuid link name, so a volume without such a link has a null
        // serial.
        facts.volumeSerialNumber = SerialFromUuid(DiskLinkName(files, "/dev/disk/by-uuid", device));
        disks.push_back(std::move(facts));
    }
    // The final order is by mount point, such as "/" before "/boot", whatever order the dedup pass
    // used.
    std::sort(disks.begin(), disks.end(), [](const LogicalDiskFacts& a, const LogicalDiskFacts& b) {
        return a.mountPoint < b.mountPoint;
    });
    return disks;
}

std::optional<std::string> Description(std::uint32_t driveType) {
    switch (driveType) {
        case kRemovableDisk:
            return "Removable Disk";
        case kLocalDisk:
            return "Local Fixed Disk";
        case kNetworkDrive:
            return "Network Connection";
        case kCompactDisc:
            return "CD-ROM Disc";
        default:
            // A RAM disk has no description here and reads null.
            return std::nullopt;
    }
}

// Fixed hard disk media; removable media other than floppy; nothing for a network share;
// format unknown otherwise.
std::optional<std::uint32_t> MediaType(std::uint32_t driveType) {
    switch (driveType) {
        case kLocalDisk:
            return 12;
        case kRemovableDisk:
        case kCompactDisc:
            return 11;
        case kNetworkDrive:
            return std::nullopt;
        default:
            // RAM disks fall here and report 0.
            return 0;
    }
}

constexpr PropertyDeclaration<LogicalDiskFacts> kLogicalDiskProperties[] = {
    {u"DeviceID", win::CIM_STRING, [](const LogicalDiskFacts& f) { return Text(f.mountPoint); }},
    {u"Name", win::CIM_STRING, [](const LogicalDiskFacts& f) { return Text(f.mountPoint); }},
    {u"Caption", win::CIM_STRING, [](const LogicalDiskFacts& f) { return Text(f.mountPoint); }},
    {u"DriveType", win::CIM_UINT32,
     [](const LogicalDiskFacts& f) { return Uint32OrNull(f.driveType); }},
    {u"Description", win::CIM_STRING,
     [](const LogicalDiskFacts& f) { return TextOrNull(Description(f.driveType)); }},
    {u"MediaType", win::CIM_UINT32,
     [](const LogicalDiskFacts& f) { return Uint32OrNull(MediaType(f.driveType)); }},
    {u"FileSystem", win::CIM_STRING, [](const LogicalDiskFacts& f) { return Text(f.fileSystem); }},
    {u"Size", win::CIM_UINT64, [](const LogicalDiskFacts& f) { return Uint64OrNull(f.size); }},
    {u"FreeSpace", win::CIM_UINT64,
     [](const LogicalDiskFacts& f) { return Uint64OrNull(f.freeSpace); }},
    {u"VolumeName", win::CIM_STRING,
     [](const LogicalDiskFacts& f) { return TextOrNull(f.volumeName); }},
    {u"VolumeSerialNumber", win::CIM_STRING,
     [](const LogicalDiskFacts& f) { return TextOrNull(f.volumeSerialNumber); }},
};

}  // namespace

WmiClass LoadWin32_LogicalDisk(const SystemFiles& files) {
    return BuildClass<LogicalDiskFacts>(ReadLogicalDisk(files), kLogicalDiskProperties);
}
