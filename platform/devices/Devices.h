#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextCompare.h"

// Present devices of the monitor class, as the device-setup service lists them.
struct MonitorDevice {
    std::u16string instanceId;                  // e.g. DISPLAY\GSM5B09\card0-HDMI-A-1
    std::optional<std::u16string> description;  // none: the description cannot be read
    // The device's most recent power state (1 = D0 ... 4 = D3); none: its power data cannot
    // be read.
    std::optional<std::uint32_t> mostRecentPowerState;
};

// Device-interface classes whose present members can be asked for as one set.
enum class DeviceInterfaceClass {
    Volume,  // GUID_DEVINTERFACE_VOLUME {53F5630D-B6BF-11D0-94F2-00A0C91EFB8B}
    Disk,    // GUID_DEVINTERFACE_DISK {53F56307-B6BF-11D0-94F2-00A0C91EFB8B}
};

class Devices {
public:
    virtual ~Devices() = default;
    // False when the device list cannot be had at all.
    virtual bool ListMonitors(std::vector<MonitorDevice>& monitors) = 0;

    // Whether the set of present devices of that interface class can be opened
    // (SetupDiGetClassDevs with DIGCF_PRESENT | DIGCF_PROFILE | DIGCF_DEVICEINTERFACE), which
    // is all a readiness test asks of it; an empty set opens. A device list that knows no such
    // sets answers false.
    virtual bool OpenDeviceInterfaceSet(DeviceInterfaceClass) { return false; }

    // The first listed monitor with a readable description whose instance ID is `instanceId`
    // without regard to ASCII case; none when there is none or the list cannot be had. A list
    // held in memory answers from an index, so matching every monitor of a long list stays
    // linear.
    virtual std::optional<MonitorDevice> FindDescribedMonitor(std::u16string_view instanceId) {
        std::vector<MonitorDevice> monitors;
        if (!ListMonitors(monitors)) {
            return std::nullopt;
        }
        for (MonitorDevice& monitor : monitors) {
            if (monitor.description && EqualsIgnoringAsciiCase(monitor.instanceId, instanceId)) {
                return std::move(monitor);
            }
        }
        return std::nullopt;
    }
};
