/*
 * Fills the Win32_BIOS class from the DMI identity files under /sys/class/dmi/id, and from the raw
 * firmware tables for the characteristics and SMBIOS version. ReadBIOS gives one BIOSFacts, or
 * none when that folder is absent. Each entry of kBIOSProperties turns the facts into one
 * property, null wherever its fact could not be read, and LoadWin32_BIOS hands both to BuildClass.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/BiosValueParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/SmbiosTable.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// One BIOS as read. Each fact is left empty when its source cannot be read, which makes the
// properties built from it null.
struct BIOSFacts {
    std::optional<std::string> manufacturer;
    std::optional<std::string> version;
    std::optional<std::string> releaseDate;  // already a CIM datetime
    std::optional<BiosRelease> release;
    std::optional<SmbiosVersion> smbiosVersion;
    std::optional<std::string> serialNumber;
    std::optional<std::vector<std::uint16_t>> characteristics;
};

// Offsets of the BIOS information structure (type 0).
constexpr std::uint8_t kBiosInformationType = 0;
// Byte offsets in the structure's formatted part: the eight-byte characteristics field, then the
// two extension bytes.
constexpr std::size_t kCharacteristics = 0x0A;
constexpr std::size_t kExtensionByte1 = 0x12;
constexpr std::size_t kExtensionByte2 = 0x13;

// The class numbers the characteristic bits 0-31 as the table does, the first extension byte's
// bits as 32-39 and the second's as 40-47; the table's bits 32-63 are the vendors' own.
std::optional<std::vector<std::uint16_t>> Characteristics(const SystemFiles& files) {
    // Only the first type-0 structure is used. Without one, or without readable tables, the list
    // is null.
    for (const SmbiosStructure& bios : ReadSmbiosStructures(files)) {
        if (bios.type != kBiosInformationType) {
            continue;
        }
        std::optional<std::uint64_t> bits = bios.Qword(kCharacteristics);
        if (!bits) {
            // When the characteristics field cannot be read, the list is null rather than empty.
            return std::nullopt;
        }
        std::vector<std::uint16_t> numbers;
        // Only the low 32 bits are kept. For example, bits 0x48 give the numbers 3 and 6.
        for (std::uint16_t bit = 0; bit < 32; ++bit) {
            if ((*bits >> bit) & 1u)
                numbers.push_back(bit);
        }
        const std::pair<std::size_t, std::uint16_t> kExtensions[] = {{kExtensionByte1, 32},
                                                                     {kExtensionByte2, 40}};
        // An extension byte that cannot be read adds nothing, and the numbers found so far stay. A
        // first byte of 0x01 adds 32, and a second byte of 0x01 adds 40.
        for (const auto& [offset, first] : kExtensions) {
            std::optional<std::uint8_t> extension = bios.Byte(offset);
            for (std::uint16_t bit = 0; extension && bit < 8; ++bit) {
                if ((*extension >> bit) & 1u)
                    numbers.push_back(first + bit);
            }
        }
        return numbers;
    }
    return std::nullopt;
}

std::vector<BIOSFacts> ReadBIOS(const SystemFiles& files) {
    const std::string dmi = "/sys/class/dmi/id";
    // Machines without firmware tables (many virtual machines, most ARM boards) have no BIOS
    // to describe.
    if (!files.Exists(dmi)) {
        // With no folder there is no instance at all, rather than one whose properties are all
        // null.
        return {};
    }
    BIOSFacts facts;
    // Each file is read on its own, so one missing file nulls only the properties that depend on
    // it.
    facts.manufacturer = ReadTrimmed(files, dmi + "/bios_vendor");
    facts.version = ReadTrimmed(files, dmi + "/bios_version");
    if (std::optional<std::string> date = ReadTrimmed(files, dmi + "/bios_date")) {
        facts.releaseDate = ParseBiosDate(*date);
    }
    if (std::optional<std::string> release = ReadTrimmed(files, dmi + "/bios_release")) {
        facts.release = ParseBiosRelease(*release);
    }
    // The version and characteristics come from the firmware tables, not from the id files. They
    // can be null while the other facts are set.
    facts.smbiosVersion = ReadSmbiosVersion(files);
    facts.serialNumber = ReadTrimmed(files, dmi + "/product_serial");
    facts.characteristics = Characteristics(files);
    return {facts};
}

// The single version string as a one-element string array, or null when no version was read.
Variant VersionList(const BIOSFacts& f) {
    if (!f.version) {
        return Variant::Null();
    }
    return Variant::Array(win::VT_BSTR, {Text(*f.version)});
}

// Null when the table gave no characteristics. An empty list still gives an array.
Variant CharacteristicList(const BIOSFacts& f) {
    if (!f.characteristics) {
        return Variant::Null();
    }
    std::vector<Variant> numbers;
    for (std::uint16_t number : *f.characteristics) {
        numbers.push_back(Uint16OrNull(number));
    }
    return Variant::Array(win::VT_I4, std::move(numbers));
}

// Version also fills SMBIOSBIOSVersion, Name and Caption. SMBIOSPresent and PrimaryBIOS are always
// true, and SoftwareElementState is always 3, whatever was read.
constexpr PropertyDeclaration<BIOSFacts> kBIOSProperties[] = {
    {u"Manufacturer", win::CIM_STRING,
     [](const BIOSFacts& f) { return TextOrNull(f.manufacturer); }},
    {u"Version", win::CIM_STRING, [](const BIOSFacts& f) { return TextOrNull(f.version); }},
    {u"SMBIOSBIOSVersion", win::CIM_STRING,
     [](const BIOSFacts& f) { return TextOrNull(f.version); }},
    {u"Name", win::CIM_STRING, [](const BIOSFacts& f) { return TextOrNull(f.version); }},
    {u"Caption", win::CIM_STRING, [](const BIOSFacts& f) { return TextOrNull(f.version); }},
    {u"BIOSVersion", win::CIM_STRING | win::CIM_FLAG_ARRAY, VersionList},
    {u"ReleaseDate", win::CIM_DATETIME,
     [](const BIOSFacts& f) { return TextOrNull(f.releaseDate); }},
    {u"SystemBiosMajorVersion", win::CIM_UINT8,
     [](const BIOSFacts& f) {
         // Major and minor both come from bios_release, and are null together when no release was
         // read.
         return f.release ? Variant::UI1(f.release->major) : Variant::Null();
     }},
    {u"SystemBiosMinorVersion", win::CIM_UINT8,
     [](const BIOSFacts& f) {
         return f.release ? Variant::UI1(f.release->minor) : Variant::Null();
     }},
    {u"SMBIOSPresent", win::CIM_BOOLEAN, [](const BIOSFacts&) { return Variant::Bool(true); }},
    {u"SMBIOSMajorVersion", win::CIM_UINT16,
     [](const BIOSFacts& f) {
         // Null when the entry point could not be read or parsed.
         return f.smbiosVersion ? Uint16OrNull(f.smbiosVersion->major) : Variant::Null();
     }},
    {u"SMBIOSMinorVersion", win::CIM_UINT16,
     [](const BIOSFacts& f) {
         return f.smbiosVersion ? Uint16OrNull(f.smbiosVersion->minor) : Variant::Null();
     }},
    {u"SerialNumber", win::CIM_STRING,
     [](const BIOSFacts& f) { return TextOrNull(f.serialNumber); }},
    {u"BiosCharacteristics", win::CIM_UINT16 | win::CIM_FLAG_ARRAY, CharacteristicList},
    {u"PrimaryBIOS", win::CIM_BOOLEAN, [](const BIOSFacts&) { return Variant::Bool(true); }},
    {u"SoftwareElementState", win::CIM_UINT16,
     [](const BIOSFacts&) { return Uint16OrNull(3); }},  // Running
};

}  // namespace

// The class has either no instance or exactly one.
WmiClass LoadWin32_BIOS(const SystemFiles& files) {
    return BuildClass<BIOSFacts>(ReadBIOS(files), kBIOSProperties);
}
