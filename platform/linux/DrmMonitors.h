#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/linux/SystemFiles.h"
#include "platform/linux/parsers/EdidParser.h"

// The monitors plugged into this machine's display connectors (/sys/class/drm/card*-*), read
// once for both the desktop-monitor class and the monitor device list, so that the two name
// each monitor the same way.
struct DrmMonitor {
    std::string connector;  // "card0-HDMI-A-1"
    std::optional<EdidInfo> edid;
    std::optional<std::string> firstMode;  // first line of `modes`, "1920x1080"
    std::optional<std::string> dpms;       // "On", "Standby", "Suspend", "Off"
    std::optional<std::string> enabled;    // "enabled", "disabled"
};

// Connectors whose status is "connected", by connector name. None on a machine without a
// display (no /sys/class/drm): a valid answer, not a failure.
std::vector<DrmMonitor> ReadConnectedMonitors(const SystemFiles& files);

// The device instance path of the monitor: DISPLAY\ + PNP ID + product code (four hex digits)
// + \ + connector, as in DISPLAY\GSM5B09\card0-HDMI-A-1. A monitor without a readable EDID
// is DISPLAY\Default_Monitor\<connector>, the name Windows gives a monitor it cannot identify.
std::string MonitorInstanceId(const DrmMonitor& monitor);

// The monitor's own name from its EDID, else "Generic PnP Monitor".
std::string MonitorName(const DrmMonitor& monitor);
