/*
 * Describes the machine's main board as a single record for the Win32_BaseBoard class.
 * ReadBaseBoard fills a BaseBoardFacts from the DMI text files under /sys/class/dmi/id. It takes
 * the feature flags byte from the first SMBIOS structure of type 2. kBaseBoardProperties then maps
 * each field to a property, and LoadWin32_BaseBoard hands the records and the table to BuildClass.
 * Tag, Name and Caption are fixed text, HostingBoard and PoweredOn are always true, and Model and
 * SKU are always null.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/SmbiosTable.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// Each text field holds what ReadTrimmed returned for its sysfs file, and may be empty when that
// file could not be read.
struct BaseBoardFacts {
    std::optional<std::string> manufacturer;
    std::optional<std::string> product;
    std::optional<std::string> version;
    std::optional<std::string> serialNumber;
    // The board's feature flags (structure type 2, offset 9); the table is readable by root only.
    std::optional<std::uint8_t> featureFlags;
};

// Structure type and byte offset of the board's feature flags, and the three bits of that byte
// that the properties test.
constexpr std::uint8_t kBoardType = 2;
constexpr std::size_t kFeatureFlagsOffset = 0x09;
constexpr std::uint8_t kRemovable = 0x04;
constexpr std::uint8_t kReplaceable = 0x08;
constexpr std::uint8_t kHotSwappable = 0x10;

// Tests one bit of the feature flags: with flags 0x0C, kRemovable (0x04) and kReplaceable (0x08)
// give true and kHotSwappable (0x10) gives false. With no flags byte the answer is unknown rather
// than false.
std::optional<bool> Flag(const BaseBoardFacts& facts, std::uint8_t bit) {
    if (!facts.featureFlags) {
        return std::nullopt;
    }
    return (*facts.featureFlags & bit) != 0;
}

std::vector<BaseBoardFacts> ReadBaseBoard(const SystemFiles& files) {
    // Without the firmware's tables there is no board to describe.
    if (!files.Exists("/sys/class/dmi/id")) {
        // An empty vector gives BuildClass no records at all, instead of one record full of nulls.
        return {};
    }
    BaseBoardFacts facts;
    facts.manufacturer = ReadTrimmed(files, "/sys/class/dmi/id/board_vendor");
    facts.product = ReadTrimmed(files, "/sys/class/dmi/id/board_name");
    facts.version = ReadTrimmed(files, "/sys/class/dmi/id/board_version");
    facts.serialNumber = ReadTrimmed(files, "/sys/class/dmi/id/board_serial");
    // Only the first type 2 structure counts; on boards that list several, the later ones are
    // ignored.
    for (const SmbiosStructure& structure : ReadSmbiosStructures(files)) {
        if (structure.type == kBoardType) {
            facts.featureFlags = structure.Byte(kFeatureFlagsOffset);
            break;
        }
    }
    return {facts};
}

constexpr PropertyDeclaration<BaseBoardFacts> kBaseBoardProperties[] = {
    {u"Manufacturer", win::CIM_STRING,
     [](const BaseBoardFacts& f) { return TextOrNull(f.manufacturer); }},
    {u"Product", win::CIM_STRING, [](const BaseBoardFacts& f) { return TextOrNull(f.product); }},
    {u"Version", win::CIM_STRING, [](const BaseBoardFacts& f) { return TextOrNull(f.version); }},
    {u"SerialNumber", win::CIM_STRING,
     [](const BaseBoardFacts& f) { return TextOrNull(f.serialNumber); }},
    {u"Tag", win::CIM_STRING, [](const BaseBoardFacts&) { return Text("Base Board"); }},
    {u"Name", win::CIM_STRING, [](const BaseBoardFacts&) { return Text("Base Board"); }},
    {u"Caption", win::CIM_STRING, [](const BaseBoardFacts&) { return Text("Base Board"); }},
    {u"HostingBoard", win::CIM_BOOLEAN, [](const BaseBoardFacts&) { return Variant::Bool(true); }},
    {u"PoweredOn", win::CIM_BOOLEAN, [](const BaseBoardFacts&) { return Variant::Bool(true); }},
    {u"Removable", win::CIM_BOOLEAN,
     [](const BaseBoardFacts& f) { return BoolOrNull(Flag(f, kRemovable)); }},
    {u"Replaceable", win::CIM_BOOLEAN,
     [](const BaseBoardFacts& f) { return BoolOrNull(Flag(f, kReplaceable)); }},
    {u"HotSwappable", win::CIM_BOOLEAN,
     [](const BaseBoardFacts& f) { return BoolOrNull(Flag(f, kHotSwappable)); }},
    {u"Model", win::CIM_STRING, [](const BaseBoardFacts&) { return Variant::Null(); }},
    {u"SKU", win::CIM_STRING, [](const BaseBoardFacts&) { return Variant::Null(); }},
};

}  // namespace

WmiClass LoadWin32_BaseBoard(const SystemFiles& files) {
    return BuildClass<BaseBoardFacts>(ReadBaseBoard(files), kBaseBoardProperties);
}
