#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/Devices.h"
#include "platform/snapshot/JsonFields.h"

namespace snapshot {

// The monitors a snapshot lists, or a device list that cannot be had at all.
class SnapshotDevices : public Devices {
public:
    SnapshotDevices() = default;
    SnapshotDevices(std::vector<MonitorDevice> monitorList, bool listFails)
        : monitors(std::move(monitorList)), listFailure(listFails) {}

    bool ListMonitors(std::vector<MonitorDevice>& list) override;

private:
    std::vector<MonitorDevice> monitors;
    bool listFailure = false;
};

// The "devices" section: {"listFails": false, "monitors": [{"instanceId": ...,
// "description": ..., "powerState": "D0"}]}; a description or power state that is absent or
// null cannot be read.
bool ReadDevicesSection(const Json& section, std::string_view path, SnapshotDevices& devices,
                        std::string& error);

}  // namespace snapshot
