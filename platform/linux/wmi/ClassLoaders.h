#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/linux/SystemFiles.h"
#include "platform/wmi/MemoryWbem.h"

// A class as this machine fills it, read from `files` when asked for. A class whose sources are
// missing has no instances; it never fails.
using WmiClassLoader = WmiClass (*)(const SystemFiles& files);

struct LinuxWmiClass {
    std::u16string_view name;
    WmiClassLoader load;
};

// The classes this machine fills, each with its loader (platform/linux/wmi/<class name>.cpp).
std::span<const LinuxWmiClass> LinuxWmiClasses();

// Class `className` (compared without regard to case, as the service does) read from `files`;
// none for a class this machine does not fill.
std::optional<WmiClass> LoadLinuxWmiClass(std::u16string_view className, const SystemFiles& files);

// All of them by class name.
std::shared_ptr<WmiClassSource> MakeLinuxWmiClassSource(SystemFiles files);
