/*
 * Builds the Win32_DiskDrive class from the block devices under /sys/block. ReadDiskDrive skips
 * devices that IsDisk rejects and follows each remaining device's sysfs link to learn its bus
 * path. From sysfs, udev data and the PCI ID database it then gathers one DiskDriveFacts row per
 * disk. The property table turns each row into WMI values, deriving the cylinder geometry on
 * demand from the byte size and sector size through DiskGeometry, and BuildClass joins rows and
 * table into the class.
 */
#include <optional>
#include <string>
#include <vector>

#include "base/TextSplit.h"
#include "base/TextTrim.h"
#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/PciIdsParser.h"
#include "platform/linux/parsers/ScsiParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/PciFunctions.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// One disk's values as read from sysfs; index is its position among the disks kept, and unread
// values stay empty and become null properties.
struct DiskDriveFacts {
    std::uint32_t index = 0;
    std::optional<std::string> model;
    std::optional<std::string> interfaceType;
    std::string mediaType;
    std::optional<std::uint64_t> rawBytes;
    std::optional<std::uint32_t> bytesPerSector;
    std::uint32_t partitions = 0;
    std::optional<std::string> serialNumber;
    std::optional<std::string> firmwareRevision;
    std::optional<ScsiAddress> scsiAddress;
};

// The geometry Windows reports is made up from the size, with 255 heads and 63 sectors a track;
// its Size is that of the whole cylinders, a little less than the disk.
constexpr std::uint32_t kHeads = 255;
constexpr std::uint32_t kSectorsPerTrack = 63;

struct Geometry {
    std::uint64_t cylinders = 0;
    std::uint64_t size = 0;
};

// Null when the size or sector size is unknown, or when the sector size is zero, which would make
// the cylinder size zero and the division below undefined.
std::optional<Geometry> DiskGeometry(const DiskDriveFacts& f) {
    if (!f.rawBytes || !f.bytesPerSector || *f.bytesPerSector == 0) {
        return std::nullopt;
    }
    // For 512-byte sectors a cylinder is 255 × 63 × 512 = 8,225,280 bytes; a disk of
    // 1,000,000,000,000 bytes then has 121,576 whole cylinders, so Size is 999,996,641,280.
    std::uint64_t cylinderBytes =
        std::uint64_t{kHeads} * kSectorsPerTrack * static_cast<std::uint64_t>(*f.bytesPerSector);
    std::uint64_t cylinders = *f.rawBytes / cylinderBytes;
    return Geometry{cylinders, cylinders * cylinderBytes};
}

// Scales the cylinder count by a per-cylinder count: 1 gives cylinders, kHeads gives tracks,
// kHeads × kSectorsPerTrack gives sectors; the result is null whenever the geometry is.
std::optional<std::uint64_t> GeometryValue(const DiskDriveFacts& f, std::uint64_t perCylinder) {
    std::optional<Geometry> geometry = DiskGeometry(f);
    if (!geometry) {
        return std::nullopt;
    }
    return geometry->cylinders * perCylinder;
}

// Block devices that are not disks of their own: loop files, RAM disks, device-mapper and
// software RAID volumes, optical and floppy drives (their own classes), network block devices.
bool IsDisk(const SystemFiles& files, const std::string& name) {
    // Plain prefix matches, so a name such as "sda" passes while "sr0", "md127" or "loop3" are
    // dropped.
    constexpr std::string_view kNotDisks[] = {"loop", "ram", "zram", "dm-",
                                              "md",   "sr",  "fd",   "nbd"};
    for (std::string_view prefix : kNotDisks) {
        if (name.starts_with(prefix)) {
            return false;
        }
    }
    // The boot and replay-protected areas of eMMC, and multipath paths the kernel hides.
    if ((name.starts_with("mmcblk") && name.find("boot") != std::string::npos) ||
        name.ends_with("rpmb")) {
        // Drops names such as "mmcblk0boot1" or "mmcblk0rpmb", while "mmcblk0" itself stays.
        return false;
    }
    // A missing hidden file reads as no value, which is not "1", so the device counts as a disk.
    return ReadTrimmed(files, "/sys/block/" + name + "/hidden") != "1";
}

// The tests run in this order, so a path with a "usb" part is USB even when it also has an "ata"
// or "host" part; a path with none of these parts gives a null InterfaceType.
std::optional<std::string> InterfaceType(const std::string& devicePath) {
    if (HasPathPart(devicePath, "usb")) {
        return "USB";
    }
    if (HasPathPart(devicePath, "ata")) {
        return "IDE";
    }
    if (HasPathPart(devicePath, "nvme") || HasPathPart(devicePath, "virtio") ||
        HasPathPart(devicePath, "host")) {
        return "SCSI";
    }
    return std::nullopt;
}

// A missing or unexpected removable flag gives "Format is unknown"; a fixed disk on a USB path is
// called external.
std::string MediaType(const SystemFiles& files, const std::string& folder, bool usb) {
    std::optional<std::string> removable = ReadTrimmed(files, folder + "/removable");
    if (removable == "1") {
        return "Removable Media";
    }
    if (removable == "0") {
        return usb ? "External hard disk media" : "Fixed hard disk media";
    }
    return "Format is unknown";
}

// The PCI function a device path runs through last ("0000:00:02.0").
std::optional<std::string> ParentPciFolder(const std::string& devicePath) {
    std::optional<std::string> folder;
    std::size_t at = 0;
    // Walks the path one '/'-separated part at a time, each part starting just after the slash at
    // position at.
    while (at < devicePath.size()) {
        std::size_t end = devicePath.find('/', at + 1);
        std::string_view part(devicePath.data() + at + 1,
                              (end == std::string::npos ? devicePath.size() : end) - at - 1);
        // Matches the shape of a PCI address: 12 characters with ':' at 4 and 7 and '.' at 10.
        // Later matches overwrite earlier ones, so the deepest PCI function in the path wins and
        // the folder ends at that part.
        bool pciAddress = part.size() == 12 && part[4] == ':' && part[7] == ':' && part[10] == '.';
        if (pciAddress) {
            folder = devicePath.substr(0, end);
        }
        if (end == std::string::npos) {
            break;
        }
        at = end;
    }
    return folder;
}

// "ATA" is the SCSI layer's stand-in for the real maker, and virtio writes a PCI vendor number;
// neither belongs in the model.
std::optional<std::string> Model(const SystemFiles& files, const std::string& devicePath,
                                 const std::string& folder) {
    std::optional<std::string> model = ReadTrimmed(files, folder + "/device/model");
    std::optional<std::string> vendor = ReadTrimmed(files, folder + "/device/vendor");
    if (model) {
        // The vendor is prefixed only when it names a real maker: a vendor "ATA" with model "X"
        // gives just "X".
        if (vendor && *vendor != "ATA" && !vendor->starts_with("0x")) {
            return *vendor + " " + *model;
        }
        return model;
    }
    // Disks without a model of their own (virtio) are named after their PCI function.
    std::optional<std::string> pciFolder = ParentPciFolder(devicePath);
    if (!pciFolder) {
        return std::nullopt;
    }
    std::optional<PciFunction> function = ReadPciFunction(files, *pciFolder, LastPart(*pciFolder));
    if (!function) {
        return std::nullopt;
    }
    // Looks the name up in the PCI ID database by the function's vendor and device numbers.
    return FindPciDeviceName(ReadPciIdsDatabase(files), function->vendor, function->device);
}

std::optional<std::string> UdevSerial(const SystemFiles& files, const std::string& folder) {
    // The dev file holds the device's major:minor pair, such as "8:0", which names its udev data
    // file "b8:0".
    std::optional<std::string> device = ReadTrimmed(files, folder + "/dev");
    if (!device) {
        return std::nullopt;
    }
    std::optional<std::string> data = files.ReadText("/run/udev/data/b" + *device);
    if (!data) {
        return std::nullopt;
    }
    constexpr std::string_view kKey = "E:ID_SERIAL_SHORT=";
    // The key must open a line, either at the very start of the data or after a newline, whose
    // extra character the second start position skips.
    std::size_t at = data->starts_with(kKey) ? 0 : data->find("\n" + std::string(kKey));
    if (at == std::string::npos) {
        return std::nullopt;
    }
    std::size_t start = at == 0 ? kKey.size() : at + 1 + kKey.size();
    std::string serial(TrimBlanks(LineAt(*data, start)));
    if (serial.empty()) {
        return std::nullopt;
    }
    return serial;
}

// virtio and NVMe keep the serial in a file of its own, SCSI disks in their unit serial number
// page; for ATA disks only udev has it.
std::optional<std::string> SerialNumber(const SystemFiles& files, const std::string& folder) {
    // Tries the sources in the order the comment above gives and returns the first that yields a
    // value.
    for (const char* file : {"/serial", "/device/serial"}) {
        if (std::optional<std::string> serial = ReadTrimmed(files, folder + file)) {
            return serial;
        }
    }
    if (std::optional<std::string> page = files.ReadText(folder + "/device/vpd_pg80")) {
        if (std::optional<std::string> serial = ParseUnitSerialNumberPage(*page)) {
            return serial;
        }
    }
    return UdevSerial(files, folder);
}

std::uint32_t CountPartitions(const SystemFiles& files, const std::string& folder) {
    std::uint32_t partitions = 0;
    // Counts the child folders that hold a partition file, which is how a partition shows itself
    // below its disk's folder.
    for (const std::string& entry : files.List(folder)) {
        if (files.Exists(folder + "/" + entry + "/partition")) {
            ++partitions;
        }
    }
    return partitions;
}

std::vector<DiskDriveFacts> ReadDiskDrive(const SystemFiles& files) {
    std::vector<DiskDriveFacts> disks;
    for (const std::string& name : files.List("/sys/block")) {
        if (!IsDisk(files, name)) {
            continue;
        }
        std::string folder = "/sys/block/" + name;
        // The resolved link shows the bus path (usb, ata, nvme, PCI functions) that InterfaceType,
        // MediaType and Model inspect; without a link the sysfs folder itself is used.
        std::string devicePath = FollowLink(files, folder).value_or(folder);
        bool usb = HasPathPart(devicePath, "usb");

        DiskDriveFacts facts;
        // Index numbers count only kept disks, in listing order, so the first disk found is
        // PHYSICALDRIVE0 whatever its kernel name.
        facts.index = static_cast<std::uint32_t>(disks.size());
        facts.model = Model(files, devicePath, folder);
        facts.interfaceType = InterfaceType(devicePath);
        facts.mediaType = MediaType(files, folder, usb);
        // The size file counts 512-byte units whatever the sector size.
        if (std::optional<std::uint64_t> sectors = ReadDecimal(files, folder + "/size")) {
            // A size of 2,000,000 gives 1,024,000,000 bytes, even on a disk with 4096-byte logical
            // blocks.
            facts.rawBytes = *sectors * 512;
        }
        facts.bytesPerSector = ReadDecimal32(files, folder + "/queue/logical_block_size");
        facts.partitions = CountPartitions(files, folder);
        facts.serialNumber = SerialNumber(files, folder);
        facts.firmwareRevision = ReadTrimmed(files, folder + "/device/rev");
        // When device/rev is absent, device/firmware_rev is tried instead.
        if (!facts.firmwareRevision) {
            facts.firmwareRevision = ReadTrimmed(files, folder + "/device/firmware_rev");
        }
        if (std::optional<std::string> device = files.ReadLink(folder + "/device")) {
            // The SCSI address is parsed from the last part of the path the device link points to.
            facts.scsiAddress = ParseScsiAddress(LastPart(*device));
        }
        disks.push_back(std::move(facts));
    }
    return disks;
}

std::string DriveName(const DiskDriveFacts& f) {
    // Gives the Windows physical drive path, \\.\PHYSICALDRIVE0 for index 0; the literal's doubled
    // backslashes are C++ escapes.
    return "\\\\.\\PHYSICALDRIVE" + std::to_string(f.index);
}

template <typename Field>
Variant ScsiField(const DiskDriveFacts& f, Field field) {
    // Reads one member of the SCSI address through the member pointer and returns it as a 32-bit
    // signed variant, or null when no address was parsed.
    return f.scsiAddress ? Variant::I4(static_cast<std::int32_t>((*f.scsiAddress).*field))
                         : Variant::Null();
}

// Each entry maps a WMI property to its CIM type and a reader over one disk's facts; Manufacturer,
// Description, the head count and the sectors per track are the same for every disk.
constexpr PropertyDeclaration<DiskDriveFacts> kDiskDriveProperties[] = {
    {u"Index", win::CIM_UINT32, [](const DiskDriveFacts& f) { return Uint32OrNull(f.index); }},
    {u"DeviceID", win::CIM_STRING, [](const DiskDriveFacts& f) { return Text(DriveName(f)); }},
    {u"Name", win::CIM_STRING, [](const DiskDriveFacts& f) { return Text(DriveName(f)); }},
    {u"Model", win::CIM_STRING, [](const DiskDriveFacts& f) { return TextOrNull(f.model); }},
    {u"Caption", win::CIM_STRING, [](const DiskDriveFacts& f) { return TextOrNull(f.model); }},
    {u"Manufacturer", win::CIM_STRING,
     [](const DiskDriveFacts&) { return Text("(Standard disk drives)"); }},
    {u"Description", win::CIM_STRING, [](const DiskDriveFacts&) { return Text("Disk drive"); }},
    {u"InterfaceType", win::CIM_STRING,
     [](const DiskDriveFacts& f) { return TextOrNull(f.interfaceType); }},
    {u"MediaType", win::CIM_STRING, [](const DiskDriveFacts& f) { return Text(f.mediaType); }},
    {u"Size", win::CIM_UINT64,
     [](const DiskDriveFacts& f) {
         // Size is the whole-cylinder size from DiskGeometry rather than the raw byte count, so it
         // agrees with the geometry properties.
         std::optional<Geometry> geometry = DiskGeometry(f);
         return Uint64OrNull(geometry ? std::optional<std::uint64_t>(geometry->size)
                                      : std::nullopt);
     }},
    {u"BytesPerSector", win::CIM_UINT32,
     [](const DiskDriveFacts& f) { return Uint32OrNull(f.bytesPerSector); }},
    {u"TotalHeads", win::CIM_UINT32, [](const DiskDriveFacts&) { return Uint32OrNull(kHeads); }},
    {u"TracksPerCylinder", win::CIM_UINT32,
     [](const DiskDriveFacts&) { return Uint32OrNull(kHeads); }},
    {u"SectorsPerTrack", win::CIM_UINT32,
     [](const DiskDriveFacts&) { return Uint32OrNull(kSectorsPerTrack); }},
    {u"TotalCylinders", win::CIM_UINT64,
     [](const DiskDriveFacts& f) { return Uint64OrNull(GeometryValue(f, 1)); }},
    {u"TotalTracks", win::CIM_UINT64,
     [](const DiskDriveFacts& f) { return Uint64OrNull(GeometryValue(f, kHeads)); }},
    {u"TotalSectors", win::CIM_UINT64,
     [](const DiskDriveFacts& f) {
         // Sectors per cylinder are 255 × 63 = 16,065, so with 121,576 cylinders TotalSectors is
         // 1,953,118,440.
         return Uint64OrNull(GeometryValue(f, std::uint64_t{kHeads} * kSectorsPerTrack));
     }},
    {u"Partitions", win::CIM_UINT32,
     [](const DiskDriveFacts& f) { return Uint32OrNull(f.partitions); }},
    {u"SerialNumber", win::CIM_STRING,
     [](const DiskDriveFacts& f) { return TextOrNull(f.serialNumber); }},
    {u"FirmwareRevision", win::CIM_STRING,
     [](const DiskDriveFacts& f) { return TextOrNull(f.firmwareRevision); }},
    {u"SCSIPort", win::CIM_UINT16,
     [](const DiskDriveFacts& f) { return ScsiField(f, &ScsiAddress::host); }},
    {u"SCSIBus", win::CIM_UINT32,
     [](const DiskDriveFacts& f) { return ScsiField(f, &ScsiAddress::channel); }},
    {u"SCSITargetId", win::CIM_UINT16,
     [](const DiskDriveFacts& f) { return ScsiField(f, &ScsiAddress::target); }},
    {u"SCSILogicalUnit", win::CIM_UINT16,
     [](const DiskDriveFacts& f) { return ScsiField(f, &ScsiAddress::lun); }},
};

}  // namespace

WmiClass LoadWin32_DiskDrive(const SystemFiles& files) {
    return BuildClass<DiskDriveFacts>(ReadDiskDrive(files), kDiskDriveProperties);
}
