/*
 * Builds the Win32_DesktopMonitor class from the connected monitors that ReadConnectedMonitors
 * reports. ReadDesktopMonitor turns each monitor into one DesktopMonitorFacts row. It looks up the
 * maker's full name in the PNP ID list, takes the screen size from the first display mode or else
 * the EDID, and maps the enable and DPMS states to an Availability code. The property table reads
 * each WMI property out of a row, and BuildClass joins rows and table into the class.
 */
#include <optional>
#include <string>
#include <vector>

#include "base/TextSplit.h"
#include "base/TextTrim.h"
#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/DrmMonitors.h"
#include "platform/linux/parsers/DisplayModeParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"

using namespace linux_wmi;

namespace {

// One monitor's values, filled by ReadDesktopMonitor; an empty optional becomes a null property.
struct DesktopMonitorFacts {
    std::string deviceId;
    std::string name;
    std::optional<std::string> manufacturer;
    std::string pnpDeviceId;
    std::optional<std::uint32_t> screenWidth;
    std::optional<std::uint32_t> screenHeight;
    std::optional<std::uint16_t> availability;
};

// The full names of PNP manufacturer IDs, "GSM\tLG Electronics" lines, when hwdata is installed.
std::optional<std::string> PnpVendorName(const std::string& database, const std::string& id) {
    // An ID at the very start of the database has no newline before it, so that case is tested on
    // its own; elsewhere the match must follow a newline and end in a tab, so only a whole first
    // column matches.
    std::size_t at = database.starts_with(id + "\t") ? 0 : database.find("\n" + id + "\t");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    // Skips past the ID and its tab, plus the newline in the second case: for "GSM" found at 100,
    // the name starts at 100 + 3 + 2 = 105.
    std::size_t start = at == 0 ? id.size() + 1 : at + id.size() + 2;
    std::string name(TrimBlanks(LineAt(database, start)));
    if (name.empty()) {
        return std::nullopt;
    }
    return name;
}

std::optional<std::uint16_t> Availability(const DrmMonitor& monitor) {
    constexpr std::uint16_t kOffLine = 8;
    // A disabled connector reports Off Line whatever its DPMS state says.
    if (monitor.enabled == "disabled") {
        return kOffLine;
    }
    struct StateEntry {
        std::string_view dpms;
        std::uint16_t availability;
    };
    // Running/Full Power, Power Save - Standby, Power Save - Low Power Mode, Power Off.
    constexpr StateEntry kStates[] = {{"On", 3}, {"Standby", 15}, {"Suspend", 14}, {"Off", 7}};
    for (const StateEntry& entry : kStates) {
        if (monitor.dpms == entry.dpms) {
            return entry.availability;
        }
    }
    // A DPMS state not in the table, or none at all, leaves Availability null.
    return std::nullopt;
}

std::vector<DesktopMonitorFacts> ReadDesktopMonitor(const SystemFiles& files) {
    std::vector<DesktopMonitorFacts> monitors;
    std::optional<std::string> pnpIds;
    for (const DrmMonitor& monitor : ReadConnectedMonitors(files)) {
        DesktopMonitorFacts facts;
        // IDs count from 1 in the order ReadConnectedMonitors returns, so the first monitor is
        // DesktopMonitor1.
        facts.deviceId = "DesktopMonitor" + std::to_string(monitors.size() + 1);
        facts.name = MonitorName(monitor);
        facts.pnpDeviceId = MonitorInstanceId(monitor);
        if (monitor.edid) {
            // The PNP ID list is read at most once per load, and only when some monitor has an
            // EDID; a missing file becomes an empty database, in which every lookup fails.
            if (!pnpIds) {
                pnpIds = files.ReadText("/usr/share/hwdata/pnp.ids").value_or("");
            }
            // Without a full name, the bare manufacturer ID from the EDID is shown instead.
            facts.manufacturer = PnpVendorName(*pnpIds, monitor.edid->manufacturerId)
                                     .value_or(monitor.edid->manufacturerId);
        }
        std::optional<DisplayMode> mode =
            monitor.firstMode ? ParseDisplayModeName(*monitor.firstMode) : std::nullopt;
        // A mode name that parses wins over the EDID's preferred size; with neither, both sizes
        // stay null.
        if (mode) {
            facts.screenWidth = mode->width;
            facts.screenHeight = mode->height;
        } else if (monitor.edid && monitor.edid->preferredWidth) {
            facts.screenWidth = monitor.edid->preferredWidth;
            facts.screenHeight = monitor.edid->preferredHeight;
        }
        facts.availability = Availability(monitor);
        monitors.push_back(std::move(facts));
    }
    return monitors;
}

constexpr PropertyDeclaration<DesktopMonitorFacts> kDesktopMonitorProperties[] = {
    {u"DeviceID", win::CIM_STRING, [](const DesktopMonitorFacts& f) { return Text(f.deviceId); }},
    {u"Name", win::CIM_STRING, [](const DesktopMonitorFacts& f) { return Text(f.name); }},
    {u"Caption", win::CIM_STRING, [](const DesktopMonitorFacts& f) { return Text(f.name); }},
    {u"MonitorType", win::CIM_STRING, [](const DesktopMonitorFacts& f) { return Text(f.name); }},
    {u"MonitorManufacturer", win::CIM_STRING,
     [](const DesktopMonitorFacts& f) { return TextOrNull(f.manufacturer); }},
    {u"PNPDeviceID", win::CIM_STRING,
     [](const DesktopMonitorFacts& f) { return Text(f.pnpDeviceId); }},
    {u"ScreenWidth", win::CIM_UINT32,
     [](const DesktopMonitorFacts& f) { return Uint32OrNull(f.screenWidth); }},
    {u"ScreenHeight", win::CIM_UINT32,
     [](const DesktopMonitorFacts& f) { return Uint32OrNull(f.screenHeight); }},
    {u"Availability", win::CIM_UINT16,
     [](const DesktopMonitorFacts& f) { return Uint16OrNull(f.availability); }},
};

}  // namespace

WmiClass LoadWin32_DesktopMonitor(const SystemFiles& files) {
    return BuildClass<DesktopMonitorFacts>(ReadDesktopMonitor(files), kDesktopMonitorProperties);
}
