/*
 * Lists on-board devices from the firmware's SMBIOS table, preferring the type 41 structures over
 * the older type 10 ones. When the table yields nothing, it falls back to PCI functions that the
 * kernel gives a label. Each source fills OnBoardDeviceFacts in its own order. ReadOnBoardDevices
 * then numbers the devices from 1, and the property table builds each Tag from that number and
 * uses the label for Description, Name and Caption.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/PciFunctions.h"
#include "platform/linux/wmi/SmbiosTable.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

struct OnBoardDeviceFacts {
    std::uint32_t number = 0;  // from 1, in the order the source lists the devices
    std::optional<std::string> label;
    std::uint16_t deviceType = 0;
    // Left empty, giving a null Enabled, when a labelled PCI function has no readable enable file.
    std::optional<bool> enabled;
};

// DeviceType values.
constexpr std::uint16_t kOther = 1;
constexpr std::uint16_t kVideo = 3;
constexpr std::uint16_t kScsiController = 4;
constexpr std::uint16_t kEthernet = 5;
constexpr std::uint16_t kTokenRing = 6;
constexpr std::uint16_t kSound = 7;

constexpr std::uint8_t kOnBoardDevicesType = 10;  // older layout, several devices per structure
constexpr std::uint8_t kOnBoardDevicesExtendedType = 41;
constexpr std::uint8_t kEnabledBit = 0x80;

// The firmware's type byte: the enabled bit and a type whose first seven values are the ones the
// class knows; later ones (SATA, NVMe, ...) are "other" to it.
void SetTypeAndStatus(OnBoardDeviceFacts& facts, std::uint8_t typeByte) {
    // The low seven bits hold the type and the top bit the status. For example, 0x85 gives type 5
    // (Ethernet), enabled; 0x0A gives type 10, which maps to other, disabled.
    std::uint16_t type = typeByte & 0x7F;
    // Type 0 also falls outside 1 to 7 and becomes "other".
    facts.deviceType = (type >= 1 && type <= kSound) ? type : kOther;
    facts.enabled = (typeByte & kEnabledBit) != 0;
}

std::vector<OnBoardDeviceFacts> FromFirmwareTable(const std::vector<SmbiosStructure>& table) {
    std::vector<OnBoardDeviceFacts> devices;
    for (const SmbiosStructure& structure : table) {
        if (structure.type != kOnBoardDevicesExtendedType)
            continue;
        // In a type 41 structure the label's string number sits at 0x04 and the type byte at 0x05;
        // a structure with no type byte is skipped.
        std::optional<std::uint8_t> typeByte = structure.Byte(0x05);
        if (!typeByte)
            continue;
        OnBoardDeviceFacts facts;
        facts.label = structure.String(0x04);
        SetTypeAndStatus(facts, *typeByte);
        devices.push_back(std::move(facts));
    }
    // Type 10 structures are read only when no type 41 device was found, so a table carrying both
    // does not list the devices twice.
    if (!devices.empty()) {
        return devices;
    }
    for (const SmbiosStructure& structure : table) {
        if (structure.type != kOnBoardDevicesType)
            continue;
        // Pairs of (type byte, description string number) after the 4-byte header.
        for (std::size_t offset = 4; offset + 1 < structure.formatted.size(); offset += 2) {
            OnBoardDeviceFacts facts;
            facts.label = structure.String(offset + 1);
            SetTypeAndStatus(facts, static_cast<std::uint8_t>(structure.formatted[offset]));
            devices.push_back(std::move(facts));
        }
    }
    return devices;
}

std::uint16_t TypeOfPciClass(std::uint16_t classAndSubclass) {
    // The base class sits in the high byte: every display function (0x03) is video and every
    // multimedia function (0x04) is sound, whatever its subclass.
    switch (classAndSubclass >> 8) {
        case 0x03:
            return kVideo;
        case 0x04:
            return kSound;
        default:
            break;
    }
    // These three need an exact class and subclass: SCSI storage, Ethernet and Token Ring; every
    // other function is "other".
    switch (classAndSubclass) {
        case 0x0100:
            return kScsiController;
        case 0x0200:
            return kEthernet;
        case 0x0201:
            return kTokenRing;
        default:
            return kOther;
    }
}

// Without root the firmware's table cannot be read, but the kernel gives the functions it names
// (or that the ACPI tables name) a label.
std::vector<OnBoardDeviceFacts> FromPciLabels(const SystemFiles& files) {
    std::vector<OnBoardDeviceFacts> devices;
    for (const PciFunction& function : ReadPciFunctions(files)) {
        std::string folder = "/sys/bus/pci/devices/" + function.address;
        std::optional<std::string> label = ReadTrimmed(files, folder + "/label");
        // Functions without a label file are not counted as on-board devices.
        if (!label)
            continue;
        OnBoardDeviceFacts facts;
        facts.label = label;
        facts.deviceType = TypeOfPciClass(function.ClassAndSubclass());
        if (std::optional<std::uint64_t> enable = ReadDecimal(files, folder + "/enable")) {
            // Any nonzero value in the enable file counts as enabled.
            facts.enabled = *enable != 0;
        }
        devices.push_back(std::move(facts));
    }
    return devices;
}

std::vector<OnBoardDeviceFacts> ReadOnBoardDevices(const SystemFiles& files) {
    std::vector<OnBoardDeviceFacts> devices = FromFirmwareTable(ReadSmbiosStructures(files));
    // The PCI labels are used only when the firmware table yields no device at all, not to add to
    // it.
    if (devices.empty()) {
        devices = FromPciLabels(files);
    }
    // Numbering happens after the source is chosen, so the numbers always run 1 to n without gaps.
    for (std::size_t i = 0; i < devices.size(); ++i) {
        devices[i].number = static_cast<std::uint32_t>(i + 1);
    }
    return devices;
}

constexpr PropertyDeclaration<OnBoardDeviceFacts> kOnBoardDeviceProperties[] = {
    {u"Tag", win::CIM_STRING,
     [](const OnBoardDeviceFacts& f) {
         // The first device gets the tag "On Board Device 1".
         return Text("On Board Device " + std::to_string(f.number));
     }},
    {u"Description", win::CIM_STRING,
     [](const OnBoardDeviceFacts& f) { return TextOrNull(f.label); }},
    {u"Name", win::CIM_STRING, [](const OnBoardDeviceFacts& f) { return TextOrNull(f.label); }},
    {u"Caption", win::CIM_STRING, [](const OnBoardDeviceFacts& f) { return TextOrNull(f.label); }},
    {u"DeviceType", win::CIM_UINT16,
     [](const OnBoardDeviceFacts& f) { return Uint16OrNull(f.deviceType); }},
    {u"Enabled", win::CIM_BOOLEAN,
     [](const OnBoardDeviceFacts& f) { return BoolOrNull(f.enabled); }},
};

}  // namespace

WmiClass LoadWin32_OnBoardDevice(const SystemFiles& files) {
    return BuildClass<OnBoardDeviceFacts>(ReadOnBoardDevices(files), kOnBoardDeviceProperties);
}
