#include "platform/linux/wmi/OperatingSystemIdentity.h"

#include <vector>

#include "platform/linux/parsers/MountInfoParser.h"
#include "platform/linux/parsers/OsReleaseParser.h"
#include "platform/linux/wmi/SysfsValues.h"

namespace linux_wmi {

namespace {

// The device the system started from: what is mounted on /boot, else on / (the last mount
// of a point is the one in effect).
std::optional<std::string> BootPartition(const SystemFiles& files) {
    std::optional<std::string> mounts = files.ReadText("/proc/self/mountinfo");
    if (!mounts) {
        return std::nullopt;
    }
    std::vector<MountInfoEntry> entries = ParseMountInfo(*mounts);
    for (const char* point : {"/boot", "/"}) {
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (entry->mountPoint == point) {
                return entry->source;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> KernelRelease(const SystemFiles& files) {
    if (std::optional<std::string> release = ReadTrimmed(files, "/proc/sys/kernel/osrelease")) {
        return release;
    }
    return files.Calls().KernelRelease();
}

}  // namespace

OperatingSystemIdentity ReadOperatingSystemIdentity(const SystemFiles& files) {
    OperatingSystemIdentity identity;
    // /etc/os-release may be missing; the distribution's own copy is the fallback it points to.
    std::optional<std::string> release = files.ReadText("/etc/os-release");
    if (!release) {
        release = files.ReadText("/usr/lib/os-release");
    }
    if (release) {
        identity.caption = FindOsReleaseValue(*release, "PRETTY_NAME");
        identity.manufacturer = FindOsReleaseValue(*release, "NAME");
        identity.versionId = FindOsReleaseValue(*release, "VERSION_ID");
    }
    if (identity.caption) {
        identity.name =
            *identity.caption + "|" + kSystemFolder + "|" + BootPartition(files).value_or("");
    }
    identity.kernelRelease = KernelRelease(files);
    return identity;
}

}  // namespace linux_wmi
