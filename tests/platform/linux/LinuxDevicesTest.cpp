/*
 * Tests the monitor list that MakeLinuxDevices builds from DRM connector folders under
 * /sys/class/drm. It checks each monitor's instance ID against the PNPDeviceID of the
 * Win32_DesktopMonitor class loaded from the same files. A TempTree gives each fixture test its
 * own file tree, while the live test reads the running machine through SystemFiles().
 */
#include "platform/linux/LinuxDevices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrmFixture.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

TEST(LinuxDevicesTest, ListsConnectedMonitorsUnderTheClassesDeviceIds) {
    TempTree tree;
    WriteDrmConnectors(tree);
    std::vector<MonitorDevice> monitors;
    ASSERT_TRUE(MakeLinuxDevices(tree.Files())->ListMonitors(monitors));
    ASSERT_EQ(monitors.size(), 2u);

    // The instance ID joins DISPLAY, a monitor code (Default_Monitor when there is none) and the
    // connector folder name, using backslashes. The second connector also gets the generic
    // description.
    EXPECT_EQ(monitors[0].instanceId, u"DISPLAY\\GSM5B09\\card0-HDMI-A-1");
    EXPECT_EQ(monitors[0].description, u"LG ULTRAGEAR");
    EXPECT_EQ(monitors[0].mostRecentPowerState, 1u);
    EXPECT_EQ(monitors[1].instanceId, u"DISPLAY\\Default_Monitor\\card0-eDP-1");
    EXPECT_EQ(monitors[1].description, u"Generic PnP Monitor");
    EXPECT_EQ(monitors[1].mostRecentPowerState, 4u);

    // The report finds each monitor's device by the class's PNPDeviceID.
    WmiClass desktopMonitors = LoadLinuxClass(u"Win32_DesktopMonitor", tree.Files());
    // Instance i of the class is paired with monitor i of the list, so both must come out in the
    // same order as well as the same number.
    ASSERT_EQ(desktopMonitors.instances.size(), monitors.size());
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const WmiProperty* pnpDeviceId = FindProperty(desktopMonitors.instances[i], u"PNPDeviceID");
        ASSERT_NE(pnpDeviceId, nullptr);
        EXPECT_EQ(pnpDeviceId->value.Text(), monitors[i].instanceId);
    }
}

TEST(LinuxDevicesTest, PowerStatesFromTheDisplayPowerState) {
    const struct {
        const char* dpms;
        std::optional<std::uint32_t> state;
    } cases[] = {
        {"On", 1u},  {"Suspend", 2u},           {"Standby", 3u},
        {"Off", 4u}, {"Unknown", std::nullopt}, {nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        TempTree tree;
        // Only a connected status is written, so the connector is listed. The dpms file, when
        // present, picks the power state: On 1, Suspend 2, Standby 3, Off 4. Any other word, or no
        // file, leaves the state empty.
        tree.Write("/sys/class/drm/card0-HDMI-A-2/status", "connected\n");
        if (c.dpms)
            tree.Write("/sys/class/drm/card0-HDMI-A-2/dpms", std::string(c.dpms) + "\n");
        std::vector<MonitorDevice> monitors;
        ASSERT_TRUE(MakeLinuxDevices(tree.Files())->ListMonitors(monitors));
        ASSERT_EQ(monitors.size(), 1u);
        EXPECT_EQ(monitors[0].mostRecentPowerState, c.state) << (c.dpms ? c.dpms : "no file");
    }
}

TEST(LinuxDevicesTest, AHeadlessMachineHasNoMonitors) {
    TempTree tree;
    // The list starts with a stale entry, which shows that ListMonitors clears its output and
    // still succeeds when there is nothing to list.
    std::vector<MonitorDevice> monitors{MonitorDevice{u"stale", std::nullopt, std::nullopt}};
    EXPECT_TRUE(MakeLinuxDevices(tree.Files())->ListMonitors(monitors));
    EXPECT_TRUE(monitors.empty());
}

// Live: the device list and the class agree on this machine too.
TEST(LinuxDevicesTest, LiveDeviceIdsMatchTheClass) {
    std::vector<MonitorDevice> monitors;
    ASSERT_TRUE(MakeLinuxDevices(SystemFiles())->ListMonitors(monitors));
    WmiClass desktopMonitors = LoadLinuxClass(u"Win32_DesktopMonitor", SystemFiles());
    ASSERT_EQ(desktopMonitors.instances.size(), monitors.size());
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        EXPECT_EQ(FindProperty(desktopMonitors.instances[i], u"PNPDeviceID")->value.Text(),
                  monitors[i].instanceId);
    }
}

}  // namespace
