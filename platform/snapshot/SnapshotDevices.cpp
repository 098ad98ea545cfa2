/*
 * Serves the device queries of a snapshot from a monitor list held in memory, and reads the
 * "devices" section that fills it. ReadDevicesSection reads every field into locals, then builds a
 * SnapshotDevices whose constructor indexes the described monitors by folded instance ID. Lookups
 * then answer from that index, and a snapshot with listFails set makes both monitor queries fail.
 */
#include "platform/snapshot/SnapshotDevices.h"

#include <cstdint>
#include <limits>

namespace snapshot {

SnapshotDevices::SnapshotDevices(std::vector<MonitorDevice> monitorList, bool listFails)
    : monitors(std::move(monitorList)), listFailure(listFails) {
    // try_emplace keeps the first position for a folded ID, so a later described monitor with the
    // same ID is never found; monitors without a description are left out of the index.
    for (std::size_t position = 0; position < monitors.size(); ++position) {
        if (monitors[position].description) {
            describedById.try_emplace(FoldAsciiCase(monitors[position].instanceId), position);
        }
    }
}

// The ID is folded the same way as the keys, and the monitor returned is a copy taken from the
// list.
std::optional<MonitorDevice> SnapshotDevices::FindDescribedMonitor(std::u16string_view instanceId) {
    if (listFailure) {
        return std::nullopt;
    }
    auto found = describedById.find(FoldAsciiCase(instanceId));
    if (found == describedById.end()) {
        return std::nullopt;
    }
    return monitors[found->second];
}

// On failure `list` is left as it was; on success it is replaced by a copy of the whole list.
bool SnapshotDevices::ListMonitors(std::vector<MonitorDevice>& list) {
    if (listFailure) {
        return false;
    }
    list = monitors;
    return true;
}

// The Volume class answers with volumeInterfaces and every other class with diskInterfaces.
bool SnapshotDevices::OpenDeviceInterfaceSet(DeviceInterfaceClass interfaceClass) {
    return interfaceClass == DeviceInterfaceClass::Volume ? volumeInterfaces : diskInterfaces;
}

namespace {

struct PowerStateName {
    std::string_view name;
    std::uint32_t state;
};

// The device power states as the power data numbers them (PowerDeviceD0 = 1 ...).
constexpr PowerStateName kPowerStates[] = {{"D0", 1}, {"D1", 2}, {"D2", 3}, {"D3", 4}};

// Any number up to the largest uint32 is taken as it is, not only 1 to 4; names are exact and
// case-sensitive.
bool ReadPowerState(const Json& value, const JsonPath& path, std::uint32_t& state,
                    std::string& error) {
    if (value.is_number()) {
        std::uint64_t number = 0;
        if (!ReadUnsigned(value, path, std::numeric_limits<std::uint32_t>::max(), number, error)) {
            return false;
        }
        state = static_cast<std::uint32_t>(number);
        return true;
    }
    for (const PowerStateName& entry : kPowerStates) {
        if (value.is_string() && value.get_ref<const std::string&>() == entry.name) {
            state = entry.state;
            return true;
        }
    }
    return Fail(error, path, "expected \"D0\" to \"D3\", a number, or null");
}

bool ReadMonitor(const Json& value, const JsonPath& path, MonitorDevice& monitor,
                 std::string& error) {
    if (!CheckObject(value, path, {"instanceId", "description", "powerState"}, error)) {
        return false;
    }
    // instanceId must be present. The other two fields are set only when IsGiven accepts them, so
    // otherwise the monitor's fields keep their defaults.
    const Json* instanceId = RequireField(value, path, "instanceId", error);
    if (!instanceId ||
        !ReadWideText(*instanceId, path.Member("instanceId"), monitor.instanceId, error)) {
        return false;
    }
    if (const Json* description = FindField(value, "description"); IsGiven(description)) {
        std::u16string text;
        if (!ReadWideText(*description, path.Member("description"), text, error)) {
            return false;
        }
        monitor.description = std::move(text);
    }
    if (const Json* powerState = FindField(value, "powerState"); IsGiven(powerState)) {
        std::uint32_t state = 0;
        if (!ReadPowerState(*powerState, path.Member("powerState"), state, error)) {
            return false;
        }
        monitor.mostRecentPowerState = state;
    }
    return true;
}

}  // namespace

bool ReadDevicesSection(const Json& section, const JsonPath& path, SnapshotDevices& devices,
                        std::string& error) {
    if (!CheckObject(section, path, {"listFails", "monitors", "volumeInterfaces", "diskInterfaces"},
                     error)) {
        return false;
    }
    // Defaults when a field is absent: both interface sets open and the list does not fail. A
    // field that is present goes to ReadBoolean whatever its value.
    bool volumeInterfaces = true;
    bool diskInterfaces = true;
    if (const Json* field = FindField(section, "volumeInterfaces");
        field && !ReadBoolean(*field, path.Member("volumeInterfaces"), volumeInterfaces, error)) {
        return false;
    }
    if (const Json* field = FindField(section, "diskInterfaces");
        field && !ReadBoolean(*field, path.Member("diskInterfaces"), diskInterfaces, error)) {
        return false;
    }
    bool listFails = false;
    if (const Json* field = FindField(section, "listFails");
        field && !ReadBoolean(*field, path.Member("listFails"), listFails, error)) {
        return false;
    }
    std::vector<MonitorDevice> monitors;
    if (const Json* list = FindField(section, "monitors")) {
        JsonPath listPath = path.Member("monitors");
        if (!CheckArray(*list, listPath, error)) {
            return false;
        }
        for (std::size_t index = 0; index < list->size(); ++index) {
            MonitorDevice monitor;
            if (!ReadMonitor((*list)[index], listPath.Element(index), monitor, error)) {
                return false;
            }
            monitors.push_back(std::move(monitor));
        }
    }
    // devices is replaced only after every field has been read, so a failure leaves it untouched;
    // the interface flags are set after construction because the constructor does not take them.
    devices = SnapshotDevices(std::move(monitors), listFails);
    devices.volumeInterfaces = volumeInterfaces;
    devices.diskInterfaces = diskInterfaces;
    return true;
}

}  // namespace snapshot
