/*
 * Implements Devices with the device-setup functions. ListMonitors builds a set of present
 * monitors and walks it by index. For each monitor it reads the instance id through InstanceId,
 * which decides whether the monitor is listed, and the description and power state, each of which
 * may be absent on its own. Each set is owned by a WindowsDeviceInfoSet, so it is released on
 * every return.
 */
#include "platform/windows/devices/WindowsDevices.h"

#include <windows.h>

#include <setupapi.h>

#include <cstddef>
#include <cwchar>
#include <iterator>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsHandle.h"

namespace {

// The device-setup class of monitors.
constexpr GUID kMonitorClass = {
    0x4D36E96E, 0xE325, 0x11CE, {0xBF, 0xC1, 0x08, 0x00, 0x2B, 0xE1, 0x03, 0x18}};
constexpr GUID kVolumeInterface = {
    0x53F5630D, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};
constexpr GUID kDiskInterface = {
    0x53F56307, 0xB6BF, 0x11D0, {0x94, 0xF2, 0x00, 0xA0, 0xC9, 0x1E, 0xFB, 0x8B}};

// A monitor's description is read into this many bytes; a longer one cannot be read.
constexpr DWORD kDescriptionBytes = 1024;

std::optional<std::u16string> InstanceId(HDEVINFO set, SP_DEVINFO_DATA& device) {
    // The first call passes no buffer and only asks for the size in characters, terminator
    // included. Zero means the size could not be learned.
    DWORD needed = 0;
    SetupDiGetDeviceInstanceIdW(set, &device, nullptr, 0, &needed);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring id(needed, L'\0');
    if (!SetupDiGetDeviceInstanceIdW(set, &device, id.data(), needed, nullptr)) {
        return std::nullopt;
    }
    // A view of c_str stops at the first NUL, so the terminator is dropped.
    return windows_text::ToUtf16(std::wstring_view(id.c_str()));
}

std::optional<std::u16string> Description(HDEVINFO set, SP_DEVINFO_DATA& device) {
    // 1024 bytes is 512 wide characters, zero-filled so that a short value ends in NUL.
    wchar_t text[kDescriptionBytes / sizeof(wchar_t)] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_DEVICEDESC, nullptr,
                                           reinterpret_cast<BYTE*>(text), kDescriptionBytes,
                                           nullptr)) {
        return std::nullopt;
    }
    // The property holds its terminator; one that fills the room ends there.
    return windows_text::ToUtf16(std::wstring_view(text, wcsnlen(text, std::size(text))));
}

std::optional<std::uint32_t> MostRecentPowerState(HDEVINFO set, SP_DEVINFO_DATA& device) {
    CM_POWER_DATA power{};
    DWORD size = 0;
    // The size check ensures the system actually filled PD_MostRecentPowerState before it is read.
    if (!SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_DEVICE_POWER_DATA, nullptr,
                                           reinterpret_cast<BYTE*>(&power), sizeof(power), &size) ||
        size < offsetof(CM_POWER_DATA, PD_MostRecentPowerState) + sizeof(DEVICE_POWER_STATE)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(power.PD_MostRecentPowerState);
}

class WindowsDevices : public Devices {
public:
    bool ListMonitors(std::vector<MonitorDevice>& monitors) override {
        monitors.clear();
        WindowsDeviceInfoSet set(
            SetupDiGetClassDevsW(&kMonitorClass, nullptr, nullptr, DIGCF_PRESENT));
        if (!set) {
            return false;
        }
        SP_DEVINFO_DATA device{};
        device.cbSize = sizeof(device);
        // The loop ends when enumeration fails past the last index. The same device record is
        // reused for each index.
        for (DWORD index = 0; SetupDiEnumDeviceInfo(set.Get(), index, &device); ++index) {
            std::optional<std::u16string> id = InstanceId(set.Get(), device);
            // A monitor without an instance id is left out of the list, while the other monitors
            // are still read.
            if (!id) {
                continue;
            }
            monitors.push_back({std::move(*id), Description(set.Get(), device),
                                MostRecentPowerState(set.Get(), device)});
        }
        return true;
    }

    bool OpenDeviceInterfaceSet(DeviceInterfaceClass interfaceClass) override {
        const GUID& guid =
            interfaceClass == DeviceInterfaceClass::Volume ? kVolumeInterface : kDiskInterface;
        WindowsDeviceInfoSet set(SetupDiGetClassDevsW(
            &guid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_PROFILE | DIGCF_DEVICEINTERFACE));
        // The answer is whether the system could build the set. The set itself is released when
        // this returns.
        return static_cast<bool>(set);
    }
};

}  // namespace

std::unique_ptr<Devices> MakeWindowsDevices() {
    return std::make_unique<WindowsDevices>();
}
