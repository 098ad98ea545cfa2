#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/devices/Devices.h"
#include "platform/snapshot/JsonFields.h"

namespace snapshot {

// The monitors a snapshot lists, or a device list that cannot be had at all.
class SnapshotDevices : public Devices {
public:
    SnapshotDevices() = default;
    SnapshotDevices(std::vector<MonitorDevice> monitorList, bool listFails);

    bool ListMonitors(std::vector<MonitorDevice>& list) override;
    bool OpenDeviceInterfaceSet(DeviceInterfaceClass interfaceClass) override;

    // Not for the scan: whether the volume and the disk interface sets open.
    bool volumeInterfaces = true;
    bool diskInterfaces = true;
    std::optional<MonitorDevice> FindDescribedMonitor(std::u16string_view instanceId) override;

private:
    std::vector<MonitorDevice> monitors;
    bool listFailure = false;
    // Of each instance ID with its ASCII letters folded, the position of the first described
    // monitor.
    std::unordered_map<std::u16string, std::size_t> describedById;
};

// The "devices" section: {"listFails": false, "monitors": [{"instanceId": ...,
// "description": ..., "powerState": "D0"}], "volumeInterfaces": true, "diskInterfaces": true};
// a description or power state that is absent or null cannot be read; an interface set that is
// false cannot be opened.
bool ReadDevicesSection(const Json& section, const JsonPath& path, SnapshotDevices& devices,
                        std::string& error);

}  // namespace snapshot
