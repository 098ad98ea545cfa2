/*
 * Exercises the Windows device layer on the running system. Every listed monitor needs a non-empty
 * instance id, a power state from 1 to 4 when it has one, and, when it has a description, must be
 * found again by its lower-cased id. The volume and disk interface sets must open.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/TextEncoding.h"
#include "platform/devices/Devices.h"
#include "platform/windows/devices/WindowsDevices.h"

namespace {

// Wine lists one monitor with a description and no power data.
TEST(WindowsDevices, MonitorsHaveInstanceIdsAndAreFoundByThemInAnyCase) {
    std::unique_ptr<Devices> devices = MakeWindowsDevices();
    std::vector<MonitorDevice> monitors;
    ASSERT_TRUE(devices->ListMonitors(monitors));
    for (const MonitorDevice& monitor : monitors) {
        SCOPED_TRACE(Utf16ToUtf8(monitor.instanceId));
        EXPECT_FALSE(monitor.instanceId.empty());
        // Looking for u'\0' checks that the id holds no NUL at all, not even a trailing one.
        EXPECT_EQ(monitor.instanceId.find(u'\0'), std::u16string::npos);
        if (monitor.mostRecentPowerState) {
            EXPECT_GE(*monitor.mostRecentPowerState, 1u);
            EXPECT_LE(*monitor.mostRecentPowerState, 4u);
        }
        if (monitor.description) {
            std::u16string lower = monitor.instanceId;
            for (char16_t& c : lower) {
                // Only ASCII capitals are lowered, by adding 32, so the lookup is shown to ignore
                // case for those letters.
                c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
            }
            std::optional<MonitorDevice> found = devices->FindDescribedMonitor(lower);
            ASSERT_TRUE(found);
            EXPECT_EQ(found->description, monitor.description);
        }
    }
    // An id that no monitor has gives an empty optional.
    EXPECT_FALSE(devices->FindDescribedMonitor(u"DISPLAY\\QUORVANE\\ABSENT"));
}

TEST(WindowsDevices, VolumeAndDiskInterfaceSetsOpen) {
    std::unique_ptr<Devices> devices = MakeWindowsDevices();
    EXPECT_TRUE(devices->OpenDeviceInterfaceSet(DeviceInterfaceClass::Volume));
    EXPECT_TRUE(devices->OpenDeviceInterfaceSet(DeviceInterfaceClass::Disk));
}

}  // namespace
