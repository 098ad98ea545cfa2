#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Present devices of the monitor class, as the device-setup service lists them.
struct MonitorDevice {
    std::u16string instanceId;                  // e.g. DISPLAY\GSM5B09\card0-HDMI-A-1
    std::optional<std::u16string> description;  // none: the description cannot be read
    // The device's most recent power state (1 = D0 ... 4 = D3); none: its power data cannot
    // be read.
    std::optional<std::uint32_t> mostRecentPowerState;
};

class Devices {
public:
    virtual ~Devices() = default;
    // False when the device list cannot be had at all.
    virtual bool ListMonitors(std::vector<MonitorDevice>& monitors) = 0;
};
