/*
 * Walks the kernel's DRM sysfs folder through SystemFiles and keeps each connector folder whose
 * `status` reads "connected". For each one it gathers the EDID and the first lines of `modes`,
 * `dpms` and `enabled` into a DrmMonitor. MonitorInstanceId and MonitorName then turn that record
 * into a Windows-style device path and display name.
 */
#include "platform/linux/DrmMonitors.h"

#include <cstdio>

#include "base/FileAccess.h"

namespace {

const std::string kDrmFolder = "/sys/class/drm";

// Connector folders are "card<N>-<connector>"; the others are cards, render nodes, "version".
bool IsConnector(std::string_view name) {
    if (!name.starts_with("card")) {
        return false;
    }
    // For "card0-HDMI-A-1" the first non-digit from index 4 is at 5, a dash with text after it, so
    // it passes. "card0" gives npos, "card-x" gives 4 and "card0-" has nothing after the dash, so
    // all three are rejected.
    std::size_t digitsEnd = name.find_first_not_of("0123456789", 4);
    return digitsEnd > 4 && digitsEnd != std::string_view::npos && name[digitsEnd] == '-' &&
           digitsEnd + 1 < name.size();
}

// An empty first line is treated like a missing file, so callers get nullopt rather than "".
std::optional<std::string> FirstLine(const SystemFiles& files, const std::string& path) {
    std::optional<std::string> line = files.ReadLine(path);
    if (!line || line->empty()) {
        return std::nullopt;
    }
    return line;
}

}  // namespace

std::vector<DrmMonitor> ReadConnectedMonitors(const SystemFiles& files) {
    std::vector<DrmMonitor> monitors;
    for (const std::string& name : files.List(kDrmFolder)) {
        if (!IsConnector(name)) {
            continue;
        }
        std::string folder = file_access::JoinPath(kDrmFolder, name);
        // A missing or empty status file is nullopt, which never equals "connected", so that
        // connector is skipped.
        if (FirstLine(files, folder + "/status") != "connected") {
            continue;
        }
        DrmMonitor monitor;
        monitor.connector = name;
        if (std::optional<std::string> edid = files.ReadText(folder + "/edid")) {
            monitor.edid = ParseEdid(*edid);
        }
        monitor.firstMode = FirstLine(files, folder + "/modes");
        monitor.dpms = FirstLine(files, folder + "/dpms");
        monitor.enabled = FirstLine(files, folder + "/enabled");
        monitors.push_back(std::move(monitor));
    }
    return monitors;
}

std::string MonitorInstanceId(const DrmMonitor& monitor) {
    if (!monitor.edid) {
        return "DISPLAY\\Default_Monitor\\" + monitor.connector;
    }
    char productCode[8];
    // Example: product code 0x5B09 prints "5B09", which is four digits and a terminator within the
    // eight-byte buffer.
    std::snprintf(productCode, sizeof productCode, "%04X", monitor.edid->productCode);
    return "DISPLAY\\" + monitor.edid->manufacturerId + productCode + "\\" + monitor.connector;
}

std::string MonitorName(const DrmMonitor& monitor) {
    if (monitor.edid && monitor.edid->monitorName) {
        return *monitor.edid->monitorName;
    }
    return "Generic PnP Monitor";
}
