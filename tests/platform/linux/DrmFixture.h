#pragma once

#include <string>

#include "EdidBytes.h"
#include "TempTree.h"

// A graphics card with three connectors, as /sys/class/drm shows it: HDMI with a monitor that
// sends its EDID, a DisplayPort with nothing plugged in, and a built-in panel that is connected
// but sends no EDID and is switched off. Other entries of the folder are not connectors.
inline void WriteDrmConnectors(const TempTree& tree) {
    const std::string drm = "/sys/class/drm";
    tree.Write(drm + "/version", "drm 1.1.0 20060810\n");
    tree.Write(drm + "/card0/dev", "226:0\n");
    tree.Write(drm + "/renderD128/dev", "226:128\n");

    tree.Write(drm + "/card0-HDMI-A-1/status", "connected\n");
    tree.Write(drm + "/card0-HDMI-A-1/enabled", "enabled\n");
    tree.Write(drm + "/card0-HDMI-A-1/dpms", "On\n");
    tree.Write(drm + "/card0-HDMI-A-1/modes", "2560x1440\n1920x1080\n1280x720\n");
    tree.Write(drm + "/card0-HDMI-A-1/edid", BuildEdid("GSM", 0x5B09, "LG ULTRAGEAR"));

    tree.Write(drm + "/card0-DP-1/status", "disconnected\n");
    tree.Write(drm + "/card0-DP-1/enabled", "disabled\n");
    tree.Write(drm + "/card0-DP-1/dpms", "Off\n");
    tree.Write(drm + "/card0-DP-1/modes", "");
    tree.Write(drm + "/card0-DP-1/edid", "");

    tree.Write(drm + "/card0-eDP-1/status", "connected\n");
    tree.Write(drm + "/card0-eDP-1/enabled", "disabled\n");
    tree.Write(drm + "/card0-eDP-1/dpms", "Off\n");
    tree.Write(drm + "/card0-eDP-1/modes", "");
    tree.Write(drm + "/card0-eDP-1/edid", "");
}
