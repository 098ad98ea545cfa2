#pragma once

#include <optional>
#include <string>

#include "platform/linux/SystemFiles.h"

// How the system names itself, shared by the operating-system class and the process class,
// which repeats the system's name and version in every process.
namespace linux_wmi {

struct OperatingSystemIdentity {
    std::optional<std::string> caption;       // "Debian GNU/Linux 12 (bookworm)"
    std::optional<std::string> manufacturer;  // "Debian GNU/Linux"
    std::optional<std::string> versionId;     // "12"
    // caption|system folder|boot partition: "Debian GNU/Linux 12 (bookworm)|/|/dev/vda"
    std::optional<std::string> name;
    std::optional<std::string> kernelRelease;  // "6.1.0-37-amd64"
};

// The folder that stands for the Windows directory.
inline constexpr const char* kSystemFolder = "/";

OperatingSystemIdentity ReadOperatingSystemIdentity(const SystemFiles& files);

}  // namespace linux_wmi
