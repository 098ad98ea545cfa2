/*
 * Lists optical drives for the Win32_CDROMDrive class, one record per "sr<N>" block device under
 * /sys/block. ReadCDROMDrive reads each drive's vendor, model, device number and size from sysfs.
 * It looks up where the drive's disc is mounted in /proc/self/mountinfo, which it parses once and
 * only after the first optical drive is found. MediaLoaded and Bytes derive the media properties
 * from the size. kCDROMDriveProperties maps the records, with Drive and Id both giving the mount
 * point or, when nothing is mounted, the device path.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/MountInfoParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

struct CDROMDriveFacts {
    std::string deviceId;  // "/dev/sr0"
    std::string drive;     // where its disc is mounted, else the device
    std::optional<std::string> name;
    std::optional<std::string> manufacturer;
    // The size of the disc in the drive, in 512-byte units; 0 when the drive is empty.
    std::optional<std::uint64_t> sectors;
};

std::optional<bool> MediaLoaded(const CDROMDriveFacts& f) {
    // An unknown size gives unknown, a size of 0 gives false, and any other size gives true.
    return f.sectors ? std::optional<bool>(*f.sectors > 0) : std::nullopt;
}

std::optional<std::uint64_t> Bytes(const CDROMDriveFacts& f) {
    // For example 1,300,000 sectors give 665,600,000 bytes; an empty drive or an unread size gives
    // null instead of 0.
    return f.sectors && *f.sectors > 0 ? std::optional<std::uint64_t>(*f.sectors * 512)
                                       : std::nullopt;
}

// Where the device with this number ("11:0") is mounted; the first mount counts.
std::optional<std::string> MountPointOf(const std::vector<MountInfoEntry>& mounts,
                                        const std::optional<std::string>& deviceNumber) {
    if (!deviceNumber) {
        return std::nullopt;
    }
    for (const MountInfoEntry& mount : mounts) {
        // The mount's major and minor numbers are joined as "11:0" and compared exactly with the
        // text read from the drive's dev file.
        if (std::to_string(mount.major) + ":" + std::to_string(mount.minor) == *deviceNumber) {
            return mount.mountPoint;
        }
    }
    return std::nullopt;
}

std::vector<CDROMDriveFacts> ReadCDROMDrive(const SystemFiles& files) {
    std::vector<CDROMDriveFacts> drives;
    std::optional<std::vector<MountInfoEntry>> mounts;
    for (const std::string& name : files.List("/sys/block")) {
        // Accepts "sr" followed by one or more digits only: "sr0" and "sr12" pass, while "sr" and
        // "sra" do not.
        bool optical = name.size() > 2 && name.starts_with("sr") &&
                       name.find_first_not_of("0123456789", 2) == std::string::npos;
        if (!optical) {
            continue;
        }
        if (!mounts) {
            // Parsed lazily so that machines without optical drives never read the mount table; an
            // unreadable mount table parses as empty text.
            mounts = ParseMountInfo(files.ReadText("/proc/self/mountinfo").value_or(""));
        }
        std::string folder = "/sys/block/" + name;
        CDROMDriveFacts facts;
        facts.deviceId = "/dev/" + name;
        facts.drive =
            MountPointOf(*mounts, ReadTrimmed(files, folder + "/dev")).value_or(facts.deviceId);
        facts.manufacturer = ReadTrimmed(files, folder + "/device/vendor");
        std::optional<std::string> model = ReadTrimmed(files, folder + "/device/model");
        // Name joins vendor and model with a space when both are known, otherwise uses whichever
        // one is known, otherwise stays empty.
        if (facts.manufacturer && model) {
            facts.name = *facts.manufacturer + " " + *model;
        } else {
            facts.name = model ? model : facts.manufacturer;
        }
        facts.sectors = ReadDecimal(files, folder + "/size");
        drives.push_back(std::move(facts));
    }
    return drives;
}

constexpr PropertyDeclaration<CDROMDriveFacts> kCDROMDriveProperties[] = {
    {u"DeviceID", win::CIM_STRING, [](const CDROMDriveFacts& f) { return Text(f.deviceId); }},
    {u"Drive", win::CIM_STRING, [](const CDROMDriveFacts& f) { return Text(f.drive); }},
    {u"Id", win::CIM_STRING, [](const CDROMDriveFacts& f) { return Text(f.drive); }},
    {u"Name", win::CIM_STRING, [](const CDROMDriveFacts& f) { return TextOrNull(f.name); }},
    {u"Caption", win::CIM_STRING, [](const CDROMDriveFacts& f) { return TextOrNull(f.name); }},
    {u"Manufacturer", win::CIM_STRING,
     [](const CDROMDriveFacts& f) { return TextOrNull(f.manufacturer); }},
    {u"MediaLoaded", win::CIM_BOOLEAN,
     [](const CDROMDriveFacts& f) { return BoolOrNull(MediaLoaded(f)); }},
    {u"Size", win::CIM_UINT64, [](const CDROMDriveFacts& f) { return Uint64OrNull(Bytes(f)); }},
    {u"MediaType", win::CIM_STRING, [](const CDROMDriveFacts&) { return Text("CD-ROM"); }},
};

}  // namespace

WmiClass LoadWin32_CDROMDrive(const SystemFiles& files) {
    return BuildClass<CDROMDriveFacts>(ReadCDROMDrive(files), kCDROMDriveProperties);
}
