/*
 * Builds at most one motherboard instance. ReadMotherboard first checks that any PCI devices are
 * listed. It then looks for an ISA bridge among the PCI functions, or for any plug-and-play
 * device, and reads the board's version. The property table gives fixed name and primary-bus
 * values and derives the secondary bus and revision from those facts.
 */
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/PciFunctions.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// isaBus decides SecondaryBusType; revision stays empty when the DMI file is missing, which makes
// RevisionNumber null.
struct MotherboardFacts {
    bool isaBus = false;
    std::optional<std::string> revision;
};

// PCI base class 0x06 (bridge) in the high byte and subclass 0x01 (ISA) in the low byte, as
// ClassAndSubclass packs them.
constexpr std::uint16_t kPciIsaBridge = 0x0601;

std::vector<MotherboardFacts> ReadMotherboard(const SystemFiles& files) {
    // The board is only known to be there through the PCI bus it carries.
    if (files.List("/sys/bus/pci/devices").empty()) {
        // An empty vector gives the class no instances at all, not an instance full of nulls.
        return {};
    }
    MotherboardFacts facts;
    for (const PciFunction& function : ReadPciFunctions(files)) {
        // The OR keeps the flag set once any function has matched, so later functions cannot clear
        // it.
        facts.isaBus = facts.isaBus || function.ClassAndSubclass() == kPciIsaBridge;
    }
    // Plug-and-play devices sit on the legacy (ISA) bus.
    facts.isaBus = facts.isaBus || !files.List("/sys/bus/pnp/devices").empty();
    // Read after the bus checks; this value does not affect whether the instance exists.
    facts.revision = ReadTrimmed(files, "/sys/class/dmi/id/board_version");
    return {facts};
}

constexpr PropertyDeclaration<MotherboardFacts> kMotherboardDeviceProperties[] = {
    {u"DeviceID", win::CIM_STRING, [](const MotherboardFacts&) { return Text("Motherboard"); }},
    {u"Name", win::CIM_STRING, [](const MotherboardFacts&) { return Text("Motherboard"); }},
    {u"Caption", win::CIM_STRING, [](const MotherboardFacts&) { return Text("Motherboard"); }},
    {u"PrimaryBusType", win::CIM_STRING, [](const MotherboardFacts&) { return Text("PCI"); }},
    {u"SecondaryBusType", win::CIM_STRING,
     [](const MotherboardFacts& f) { return f.isaBus ? Text("ISA") : Variant::Null(); }},
    {u"RevisionNumber", win::CIM_STRING,
     [](const MotherboardFacts& f) { return TextOrNull(f.revision); }},
};

}  // namespace

WmiClass LoadWin32_MotherboardDevice(const SystemFiles& files) {
    return BuildClass<MotherboardFacts>(ReadMotherboard(files), kMotherboardDeviceProperties);
}
