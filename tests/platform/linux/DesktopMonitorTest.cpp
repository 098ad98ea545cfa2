/*
 * Checks the Win32_DesktopMonitor class that LoadLinuxClass builds from a /sys/class/drm tree.
 * Each fixture test writes connector folders into a TempTree and loads the class from that tree's
 * files. It then compares properties through ShowProperty, whose text is a type tag such as BSTR
 * or I4 before the value, or NULL. The cases cover which connectors become monitors, where the
 * name, maker and size come from, and how the enabled and dpms files set Availability. The live
 * test counts the connected connectors of the running machine.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

#include "DrmFixture.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

// One property check: the property's name and the exact text ShowProperty must give for it.
struct Expected {
    std::u16string_view property;
    std::string shown;
};

TEST(DesktopMonitorTest, OneInstancePerConnectedConnector) {
    TempTree tree;
    WriteDrmConnectors(tree);
    WmiClass monitors = LoadLinuxClass(u"Win32_DesktopMonitor", tree.Files());
    ASSERT_EQ(monitors.instances.size(), 2u);  // the empty DisplayPort is not a monitor
    // One list per monitor, in the order the instances come back: HDMI first, then the built-in
    // panel. PNPDeviceID joins the EDID maker, the product code as four uppercase hex digits
    // (0x5B09 gives GSM5B09) and the connector folder's name. The panel sends no EDID and lists no
    // modes, so it gets the generic name and Default_Monitor, and its maker and size stay NULL.
    const std::vector<Expected> expected[] = {
        {{u"DeviceID", "BSTR DesktopMonitor1"},
         {u"Name", "BSTR LG ULTRAGEAR"},
         {u"Caption", "BSTR LG ULTRAGEAR"},
         {u"MonitorType", "BSTR LG ULTRAGEAR"},
         {u"MonitorManufacturer", "BSTR GSM"},
         {u"PNPDeviceID", "BSTR DISPLAY\\GSM5B09\\card0-HDMI-A-1"},
         {u"ScreenWidth", "I4 2560"},  // the first mode, not the EDID's preferred one
         {u"ScreenHeight", "I4 1440"},
         {u"Availability", "I4 3"}},
        {{u"DeviceID", "BSTR DesktopMonitor2"},
         {u"Name", "BSTR Generic PnP Monitor"},
         {u"MonitorType", "BSTR Generic PnP Monitor"},
         {u"MonitorManufacturer", "NULL"},
         {u"PNPDeviceID", "BSTR DISPLAY\\Default_Monitor\\card0-eDP-1"},
         {u"ScreenWidth", "NULL"},
         {u"ScreenHeight", "NULL"},
         {u"Availability", "I4 8"}},  // switched off by the driver: off line
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        for (const Expected& e : expected[i]) {
            EXPECT_EQ(ShowProperty(monitors.instances[i], e.property), e.shown)
                << "monitor " << i << ": " << Utf8Of(e.property);
        }
        // Besides the listed values, every property of each monitor must report an empty
        // TypeMismatch text.
        for (const WmiProperty& property : monitors.instances[i].properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

TEST(DesktopMonitorTest, AvailabilityFollowsThePowerState) {
    // Each row holds the enabled file, the dpms file (null: not written) and the expected
    // Availability. A disabled connector reads I4 8 even with dpms On, so enabled is weighed
    // before dpms; an unknown dpms word or no files at all give NULL.
    const struct {
        const char* enabled;
        const char* dpms;
        const char* shown;
    } cases[] = {
        {"enabled", "On", "I4 3"},       {"enabled", "Standby", "I4 15"},
        {"enabled", "Suspend", "I4 14"}, {"enabled", "Off", "I4 7"},
        {"disabled", "On", "I4 8"},      {"enabled", "Unknown", "NULL"},
        {nullptr, nullptr, "NULL"},
    };
    for (const auto& c : cases) {
        // A fresh tree each round, so no file from an earlier case carries into the next.
        TempTree tree;
        const std::string connector = "/sys/class/drm/card1-VGA-1";
        tree.Write(connector + "/status", "connected\n");
        if (c.enabled)
            tree.Write(connector + "/enabled", std::string(c.enabled) + "\n");
        if (c.dpms)
            tree.Write(connector + "/dpms", std::string(c.dpms) + "\n");
        WmiClass monitors = LoadLinuxClass(u"Win32_DesktopMonitor", tree.Files());
        ASSERT_EQ(monitors.instances.size(), 1u);
        EXPECT_EQ(ShowProperty(monitors.instances[0], u"Availability"), c.shown)
            << (c.enabled ? c.enabled : "-") << " " << (c.dpms ? c.dpms : "-");
    }
}

TEST(DesktopMonitorTest, EdidTimingWhenNoModesAndMakerFromTheIdList) {
    TempTree tree;
    const std::string connector = "/sys/class/drm/card0-DP-2";
    tree.Write(connector + "/status", "connected\n");
    // The EDID's preferred timing is 3840x2160, and with no modes file written ScreenWidth and
    // ScreenHeight must come from it.
    tree.Write(connector + "/edid", BuildEdid("DEL", 0xA0EC, "DELL U2720Q", 3840, 2160));
    // The lookup must match the whole three-letter id: DEC shares a prefix and DELL shares the
    // letters, yet only the DEL line may give the maker.
    tree.Write("/usr/share/hwdata/pnp.ids",
               "DEC\tDigital Equipment Corporation\n"
               "DEL\tDell Inc.\n"
               "DELL\tnot a three-letter id\n");
    WmiClass monitors = LoadLinuxClass(u"Win32_DesktopMonitor", tree.Files());
    ASSERT_EQ(monitors.instances.size(), 1u);
    const Expected expected[] = {
        {u"MonitorManufacturer", "BSTR Dell Inc."},
        {u"PNPDeviceID", "BSTR DISPLAY\\DELA0EC\\card0-DP-2"},
        {u"ScreenWidth", "I4 3840"},
        {u"ScreenHeight", "I4 2160"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(monitors.instances[0], e.property), e.shown) << Utf8Of(e.property);
    }
}

TEST(DesktopMonitorTest, NoDisplayHardwareNoMonitors) {
    TempTree tree;
    // An empty tree has no drm folder at all; the class must load with no instances rather than
    // fail.
    EXPECT_TRUE(LoadLinuxClass(u"Win32_DesktopMonitor", tree.Files()).instances.empty());
}

// Live: as many monitors as connectors whose status file says "connected".
TEST(DesktopMonitorTest, LiveMonitorsAreTheConnectedConnectors) {
    std::size_t connected = 0;
    if (DIR* folder = opendir("/sys/class/drm")) {
        while (dirent* entry = readdir(folder)) {
            std::string status;
            // Entries without a status file, such as "." or card0, leave status empty and so don't
            // count.
            std::ifstream(std::string("/sys/class/drm/") + entry->d_name + "/status") >> status;
            // Connector folders carry a dash after the card name; the check keeps out card0,
            // renderD128 and version.
            connected +=
                std::string(entry->d_name).find('-') != std::string::npos && status == "connected"
                    ? 1
                    : 0;
        }
        closedir(folder);
    }
    WmiClass monitors = LoadLinuxClass(u"Win32_DesktopMonitor", SystemFiles());
    EXPECT_EQ(monitors.instances.size(), connected);
    for (const WmiInstance& monitor : monitors.instances) {
        for (const WmiProperty& property : monitor.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

}  // namespace
