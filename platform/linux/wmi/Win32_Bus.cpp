/*
 * Lists the system's buses for the Win32_Bus class. It makes one record per PCI bus found under
 * /sys/class/pci_bus, plus one PNP bus when any PnP device is listed and one ACPI bus when the
 * ACPI bus folder exists. Each PCI record carries the Windows-style instance id of the device that
 * opens the bus. BridgeInstanceId finds it from the bus's PCI bridge or, failing that, from the
 * bus's firmware node through AcpiInstanceId. kBusProperties maps the records to properties, and
 * DeviceID, Name and Caption all share one generated id.
 */
#include "base/NumberText.h"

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

struct BusFacts {
    std::string deviceId;
    std::uint32_t busNumber = 0;
    std::uint32_t busType = 0;
    std::optional<std::string> pnpDeviceId;
};

// BusType values.
constexpr std::uint32_t kInternal = 0;
constexpr std::uint32_t kPciBus = 5;
constexpr std::uint32_t kPnpBus = 15;

// "PNP0A08:00" (an ACPI device's name: its hardware id, then its instance in hexadecimal) as
// Windows names the device: ACPI\PNP0A08\0. Devices the firmware gave no hardware id are named
// "device:NN" and have no such name.
std::optional<std::string> AcpiInstanceId(std::string_view acpiName) {
    // Splitting at the last colon keeps any earlier colons inside the hardware id part.
    std::size_t colon = acpiName.rfind(':');
    if (colon == std::string_view::npos || acpiName.substr(0, colon) == "device") {
        return std::nullopt;
    }
    std::optional<std::uint32_t> instance =
        ParseNumber<std::uint32_t>(acpiName.substr(colon + 1), 16);
    // A name that starts with its colon has no hardware id to show, so it gets no instance id.
    if (!instance || colon == 0) {
        return std::nullopt;
    }
    // The instance is written back in decimal, so "PNP0A03:0a" becomes "ACPI\PNP0A03\10".
    return "ACPI\\" + std::string(acpiName.substr(0, colon)) + "\\" + std::to_string(*instance);
}

// The device that opens the bus: a PCI-to-PCI bridge, or for a root bus the host bridge the
// firmware describes.
std::optional<std::string> BridgeInstanceId(const SystemFiles& files, const std::string& bus) {
    // The bus's device link points at its bridge; the last part of the link's target is handed to
    // ReadPciFunction along with the link path.
    std::string bridge = "/sys/class/pci_bus/" + bus + "/device";
    if (std::optional<std::string> target = files.ReadLink(bridge)) {
        if (std::optional<PciFunction> function =
                ReadPciFunction(files, bridge, LastPart(*target))) {
            return PciInstanceId(*function);
        }
    }
    // When no PCI function can be read, the firmware node linked from the same folder names the
    // host bridge instead.
    if (std::optional<std::string> node = files.ReadLink(bridge + "/firmware_node")) {
        return AcpiInstanceId(LastPart(*node));
    }
    return std::nullopt;
}

std::vector<BusFacts> ReadBuses(const SystemFiles& files) {
    std::vector<BusFacts> buses;
    // Buses are named "<domain>:<bus>", both in hexadecimal.
    for (const std::string& bus : files.List("/sys/class/pci_bus")) {
        // For "0000:0a" the part after the last colon is 0x0a, giving DeviceID "PCI_BUS_10" and
        // BusNum 10. Names without a colon or with a number that does not parse as hex are
        // skipped.
        std::size_t colon = bus.rfind(':');
        std::optional<std::uint32_t> number =
            colon == std::string::npos ? std::nullopt
                                       : ParseNumber<std::uint32_t>(bus.substr(colon + 1), 16);
        if (!number)
            continue;
        buses.push_back(BusFacts{"PCI_BUS_" + std::to_string(*number), *number, kPciBus,
                                 BridgeInstanceId(files, bus)});
    }
    // The PNP and ACPI buses are single records numbered 0, with no device id behind them.
    if (!files.List("/sys/bus/pnp/devices").empty()) {
        buses.push_back(BusFacts{"PNPBus_0", 0, kPnpBus, std::nullopt});
    }
    if (files.Exists("/sys/bus/acpi")) {
        buses.push_back(BusFacts{"ACPIBus_BUS_0", 0, kInternal, std::nullopt});
    }
    return buses;
}

constexpr PropertyDeclaration<BusFacts> kBusProperties[] = {
    {u"DeviceID", win::CIM_STRING, [](const BusFacts& f) { return Text(f.deviceId); }},
    {u"Name", win::CIM_STRING, [](const BusFacts& f) { return Text(f.deviceId); }},
    {u"Caption", win::CIM_STRING, [](const BusFacts& f) { return Text(f.deviceId); }},
    {u"BusNum", win::CIM_UINT32, [](const BusFacts& f) { return Uint32OrNull(f.busNumber); }},
    {u"BusType", win::CIM_UINT32, [](const BusFacts& f) { return Uint32OrNull(f.busType); }},
    {u"PNPDeviceID", win::CIM_STRING, [](const BusFacts& f) { return TextOrNull(f.pnpDeviceId); }},
};

}  // namespace

WmiClass LoadWin32_Bus(const SystemFiles& files) {
    return BuildClass<BusFacts>(ReadBuses(files), kBusProperties);
}
