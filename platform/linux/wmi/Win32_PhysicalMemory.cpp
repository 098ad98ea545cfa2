/*
 * Lists memory modules from the SMBIOS memory device structures when the table can be read, and
 * otherwise from the EDAC memory controller folders in sysfs. Both sources skip empty slots and
 * number the modules from 0 in the order they are found. The SMBIOS path decodes size, speeds,
 * form factor and type through the helpers above it. The EDAC path has only size, labels and type,
 * so the other properties stay null. The property table maps each fact, giving null wherever the
 * source left a field unset.
 */
#include <optional>
#include <string>
#include <vector>

#include "base/FileAccess.h"
#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/SmbiosTable.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

struct PhysicalMemoryFacts {
    // Counts from 0, and only over populated slots.
    std::uint32_t number = 0;
    std::optional<std::uint64_t> capacity;
    std::optional<std::string> bankLabel;
    std::optional<std::string> deviceLocator;
    std::optional<std::string> manufacturer;
    std::optional<std::string> partNumber;
    std::optional<std::string> serialNumber;
    std::optional<std::uint32_t> speed;
    std::optional<std::uint32_t> configuredClockSpeed;
    std::optional<std::uint16_t> formFactor;
    std::optional<std::uint16_t> memoryType;
    // Holds the firmware's raw type byte, while memoryType holds the class's mapped value.
    std::optional<std::uint32_t> smbiosMemoryType;
};

// Offsets of the memory device structure (type 17).
constexpr std::uint8_t kMemoryDeviceType = 17;
constexpr std::size_t kSize = 0x0C;
constexpr std::size_t kFormFactor = 0x0E;
constexpr std::size_t kDeviceLocator = 0x10;
constexpr std::size_t kBankLocator = 0x11;
constexpr std::size_t kMemoryType = 0x12;
constexpr std::size_t kSpeed = 0x15;
constexpr std::size_t kManufacturer = 0x17;
constexpr std::size_t kSerialNumber = 0x18;
constexpr std::size_t kPartNumber = 0x1A;
// The extended fields are read only when the short field holds its escape value.
constexpr std::size_t kExtendedSize = 0x1C;
constexpr std::size_t kConfiguredSpeed = 0x20;
constexpr std::size_t kExtendedSpeed = 0x54;
constexpr std::size_t kExtendedConfiguredSpeed = 0x58;

constexpr std::uint64_t kMebibyte = 1024 * 1024;

// The class's memory types for the table's; the others are "Unknown".
std::uint16_t MemoryTypeFromSmbios(std::uint8_t type) {
    // For example, 0x1A maps to 26; any byte not listed here maps to 0.
    switch (type) {
        case 0x12:
            return 20;  // DDR
        case 0x13:
            return 21;  // DDR2
        case 0x14:
            return 22;  // DDR2 FB-DIMM
        case 0x18:
            return 24;  // DDR3
        case 0x1A:
            return 26;  // DDR4
        default:
            return 0;
    }
}

// The class's form factors for the table's; the others are "Unknown".
std::uint16_t FormFactorFromSmbios(std::uint8_t formFactor) {
    // For example, 0x09 (DIMM) maps to 8; any byte not listed maps to 0.
    switch (formFactor) {
        case 0x01:
            return 1;  // Other
        case 0x03:
            return 7;  // SIMM
        case 0x04:
            return 2;  // SIP
        case 0x06:
            return 3;  // DIP
        case 0x07:
            return 4;  // ZIP
        case 0x08:
            return 6;  // Proprietary card
        case 0x09:
            return 8;  // DIMM
        case 0x0A:
            return 9;  // TSOP
        case 0x0C:
            return 11;  // RIMM
        case 0x0D:
            return 12;  // SODIMM
        case 0x0E:
            return 13;  // SRIMM
        default:
            return 0;
    }
}

// Size in bytes: 0 is an empty slot (none), 0xFFFF unknown, 0x7FFF "see the extended size",
// the top bit kilobytes instead of megabytes.
struct SlotSize {
    // Kept apart from bytes so that a module of unknown size still counts as present, with a null
    // Capacity.
    bool populated = false;
    std::optional<std::uint64_t> bytes;
};

SlotSize DeviceSize(const SmbiosStructure& device) {
    std::optional<std::uint16_t> size = device.Word(kSize);
    // A missing or zero word counts as an empty slot, and the module is skipped entirely.
    if (!size || *size == 0) {
        return {};
    }
    if (*size == 0xFFFF) {
        return {true, std::nullopt};
    }
    if (*size == 0x7FFF) {
        std::optional<std::uint32_t> extended = device.Dword(kExtendedSize);
        if (!extended) {
            return {true, std::nullopt};
        }
        // The extended size is in megabytes with its top bit masked off; 32768 gives 32768 ×
        // 1048576 = 34359738368 bytes.
        return {true, std::uint64_t{*extended & 0x7FFFFFFFu} * kMebibyte};
    }
    if (*size & 0x8000) {
        // With the top bit set the value is in kilobytes: 0x8200 masks to 0x0200 = 512 KB, or
        // 524288 bytes.
        return {true, std::uint64_t{*size & 0x7FFFu} * 1024};
    }
    // Otherwise the value is in megabytes: 0x2000 = 8192 MB, or 8589934592 bytes.
    return {true, std::uint64_t{*size} * kMebibyte};
}

// Speeds in MT/s: 0 is unknown, 0xFFFF "see the extended field".
std::optional<std::uint32_t> Speed(const SmbiosStructure& device, std::size_t offset,
                                   std::size_t extendedOffset) {
    std::optional<std::uint16_t> speed = device.Word(offset);
    // A missing or zero speed is null, never 0 MT/s.
    if (!speed || *speed == 0) {
        return std::nullopt;
    }
    if (*speed == 0xFFFF) {
        std::optional<std::uint32_t> extended = device.Dword(extendedOffset);
        // A zero extended speed is treated as unknown too.
        if (!extended || *extended == 0) {
            return std::nullopt;
        }
        return *extended;
    }
    return *speed;
}

std::vector<PhysicalMemoryFacts> ReadFromSmbios(const SystemFiles& files) {
    std::vector<PhysicalMemoryFacts> modules;
    for (const SmbiosStructure& device : ReadSmbiosStructures(files)) {
        if (device.type != kMemoryDeviceType) {
            continue;
        }
        SlotSize size = DeviceSize(device);
        if (!size.populated) {
            continue;
        }
        PhysicalMemoryFacts facts;
        // The number is taken before the push, so modules get 0, 1, 2 and skipped empty slots use
        // up no number.
        facts.number = static_cast<std::uint32_t>(modules.size());
        facts.capacity = size.bytes;
        facts.bankLabel = device.String(kBankLocator);
        facts.deviceLocator = device.String(kDeviceLocator);
        facts.manufacturer = device.String(kManufacturer);
        facts.partNumber = device.String(kPartNumber);
        facts.serialNumber = device.String(kSerialNumber);
        facts.speed = Speed(device, kSpeed, kExtendedSpeed);
        facts.configuredClockSpeed = Speed(device, kConfiguredSpeed, kExtendedConfiguredSpeed);
        // A missing byte leaves the property null, while a byte with no mapping gives 0.
        if (std::optional<std::uint8_t> formFactor = device.Byte(kFormFactor)) {
            facts.formFactor = FormFactorFromSmbios(*formFactor);
        }
        if (std::optional<std::uint8_t> type = device.Byte(kMemoryType)) {
            facts.memoryType = MemoryTypeFromSmbios(*type);
            facts.smbiosMemoryType = *type;
        }
        modules.push_back(std::move(facts));
    }
    return modules;
}

// The memory controller driver names types as "Unbuffered-DDR4", "Registered-DDR3", ...
std::uint16_t MemoryTypeFromEdac(std::string_view name) {
    // LPDDR names are excluded first, since "LPDDR4" ends with "DDR4" and would otherwise map to
    // 26.
    if (name.find("LPDDR") != std::string_view::npos) {
        return 0;
    }
    struct TypeEntry {
        std::string_view suffix;
        std::uint16_t type;
    };
    // "Registered-DDR3" ends with "DDR3" and gives 24; a name matching no entry, such as
    // "Unbuffered-DDR5", gives 0.
    constexpr TypeEntry kTypes[] = {{"DDR4", 26}, {"DDR3", 24}, {"DDR2", 21}, {"DDR", 20}};
    for (const TypeEntry& entry : kTypes) {
        if (name.ends_with(entry.suffix)) {
            return entry.type;
        }
    }
    return 0;
}

// Without the firmware table (no root), the memory controller driver knows the modules of
// machines with error-correcting memory.
std::vector<PhysicalMemoryFacts> ReadFromEdac(const SystemFiles& files) {
    std::vector<PhysicalMemoryFacts> modules;
    const std::string controllers = "/sys/devices/system/edac/mc";
    for (const std::string& controller : files.List(controllers)) {
        // Only the controller folders, named mc followed by a number, are walked; other entries
        // are skipped.
        if (!controller.starts_with("mc")) {
            continue;
        }
        std::string controllerFolder = file_access::JoinPath(controllers, controller);
        for (const std::string& dimm : files.List(controllerFolder)) {
            if (!dimm.starts_with("dimm")) {
                continue;
            }
            std::string folder = file_access::JoinPath(controllerFolder, dimm);
            std::optional<std::uint64_t> mebibytes = ReadDecimal(files, folder + "/size");
            // EDAC reports the size in megabytes; 0 marks an empty slot, which is skipped.
            if (!mebibytes || *mebibytes == 0) {
                continue;
            }
            PhysicalMemoryFacts facts;
            facts.number = static_cast<std::uint32_t>(modules.size());
            // For example, 16384 MB becomes 17179869184 bytes.
            facts.capacity = *mebibytes * kMebibyte;
            facts.bankLabel = ReadTrimmed(files, folder + "/dimm_label");
            facts.deviceLocator = ReadTrimmed(files, folder + "/dimm_location");
            if (std::optional<std::string> type = ReadTrimmed(files, folder + "/dimm_mem_type")) {
                facts.memoryType = MemoryTypeFromEdac(*type);
            }
            modules.push_back(std::move(facts));
        }
    }
    return modules;
}

std::vector<PhysicalMemoryFacts> ReadPhysicalMemory(const SystemFiles& files) {
    std::vector<PhysicalMemoryFacts> modules = ReadFromSmbios(files);
    // EDAC is used only when the SMBIOS table yields no populated slot, not to add to it.
    if (modules.empty()) {
        modules = ReadFromEdac(files);
    }
    return modules;
}

constexpr PropertyDeclaration<PhysicalMemoryFacts> kPhysicalMemoryProperties[] = {
    {u"Tag", win::CIM_STRING,
     [](const PhysicalMemoryFacts& f) {
         // The first module gets the tag "Physical Memory 0".
         return Text("Physical Memory " + std::to_string(f.number));
     }},
    {u"Name", win::CIM_STRING, [](const PhysicalMemoryFacts&) { return Text("Physical Memory"); }},
    {u"Caption", win::CIM_STRING,
     [](const PhysicalMemoryFacts&) { return Text("Physical Memory"); }},
    {u"Capacity", win::CIM_UINT64,
     [](const PhysicalMemoryFacts& f) { return Uint64OrNull(f.capacity); }},
    {u"BankLabel", win::CIM_STRING,
     [](const PhysicalMemoryFacts& f) { return TextOrNull(f.bankLabel); }},
    {u"DeviceLocator", win::CIM_STRING,
     [](const PhysicalMemoryFacts& f) { return TextOrNull(f.deviceLocator); }},
    {u"Manufacturer", win::CIM_STRING,
     [](const PhysicalMemoryFacts& f) { return TextOrNull(f.manufacturer); }},
    {u"PartNumber", win::CIM_STRING,
     [](const PhysicalMemoryFacts& f) { return TextOrNull(f.partNumber); }},
    {u"SerialNumber", win::CIM_STRING,
     [](const PhysicalMemoryFacts& f) { return TextOrNull(f.serialNumber); }},
    {u"Speed", win::CIM_UINT32, [](const PhysicalMemoryFacts& f) { return Uint32OrNull(f.speed); }},
    {u"ConfiguredClockSpeed", win::CIM_UINT32,
     [](const PhysicalMemoryFacts& f) { return Uint32OrNull(f.configuredClockSpeed); }},
    {u"FormFactor", win::CIM_UINT16,
     [](const PhysicalMemoryFacts& f) { return Uint16OrNull(f.formFactor); }},
    {u"MemoryType", win::CIM_UINT16,
     [](const PhysicalMemoryFacts& f) { return Uint16OrNull(f.memoryType); }},
    {u"SMBIOSMemoryType", win::CIM_UINT32,
     [](const PhysicalMemoryFacts& f) { return Uint32OrNull(f.smbiosMemoryType); }},
};

}  // namespace

WmiClass LoadWin32_PhysicalMemory(const SystemFiles& files) {
    return BuildClass<PhysicalMemoryFacts>(ReadPhysicalMemory(files), kPhysicalMemoryProperties);
}
