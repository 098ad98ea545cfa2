/*
 * Adapts the DRM monitor list to the Devices interface. Each connected monitor becomes a
 * MonitorDevice holding a wide instance id, a wide name and a device power state mapped from its
 * DPMS text. Device interface sets count as open whenever the kernel's block class folder can be
 * counted.
 */
#include "platform/linux/LinuxDevices.h"

#include "platform/linux/DrmMonitors.h"
#include "platform/linux/wmi/Common.h"

namespace {

// The connector's display power state as a device power state (1 = D0 ... 4 = D3).
std::optional<std::uint32_t> DevicePowerState(const std::optional<std::string>& dpms) {
    struct StateEntry {
        std::string_view dpms;
        std::uint32_t deviceState;
    };
    // A missing dpms file or any text other than these four compares unequal to every entry and
    // yields nullopt.
    constexpr StateEntry kStates[] = {{"On", 1}, {"Suspend", 2}, {"Standby", 3}, {"Off", 4}};
    for (const StateEntry& entry : kStates) {
        if (dpms == entry.dpms) {
            return entry.deviceState;
        }
    }
    return std::nullopt;
}

class LinuxDevices : public Devices {
public:
    explicit LinuxDevices(SystemFiles systemFiles) : files(std::move(systemFiles)) {}

    bool ListMonitors(std::vector<MonitorDevice>& monitors) override {
        // The vector is cleared first, so each call replaces the earlier list, and the call
        // succeeds even when no monitor is connected.
        monitors.clear();
        for (const DrmMonitor& monitor : ReadConnectedMonitors(files)) {
            monitors.push_back(MonitorDevice{linux_wmi::Wide(MonitorInstanceId(monitor)),
                                             linux_wmi::Wide(MonitorName(monitor)),
                                             DevicePowerState(monitor.dpms)});
        }
        return true;
    }

    // Volumes and disks are both block devices; their set opens when the kernel lists them.
    bool OpenDeviceInterfaceSet(DeviceInterfaceClass) override {
        // The interface class is ignored, so every class opens or fails together.
        return files.CountEntries("/sys/class/block").has_value();
    }

private:
    SystemFiles files;
};

}  // namespace

std::unique_ptr<Devices> MakeLinuxDevices(SystemFiles files) {
    return std::make_unique<LinuxDevices>(std::move(files));
}
