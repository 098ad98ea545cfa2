#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/SystemFiles.h"

// Single values of sysfs and procfs files, and the device folders their links lead to.
namespace linux_wmi {

// The file's text with blanks trimmed; none when it cannot be read or holds only blanks.
std::optional<std::string> ReadTrimmed(const SystemFiles& files, std::string_view path);
// A decimal number that is the whole of the file's first line (blanks aside).
std::optional<std::uint64_t> ReadDecimal(const SystemFiles& files, std::string_view path);
// The same, when it fits 32 bits.
std::optional<std::uint32_t> ReadDecimal32(const SystemFiles& files, std::string_view path);

// Where the link at `path` leads, as an absolute path without "." or ".." parts
// ("/sys/block/vda" -> "/sys/devices/pci0000:00/0000:00:02.0/virtio1/block/vda"); none when
// `path` is not a link. Only the link itself is followed, as sysfs links lead to real folders.
std::optional<std::string> FollowLink(const SystemFiles& files, std::string_view path);

// Whether a part of a device path is `prefix` alone or followed by a number ("usb2", "ata1",
// "host0", "nvme"), which tells the bus a device hangs on.
bool HasPathPart(std::string_view path, std::string_view prefix);

// The last part of a path.
std::string LastPart(std::string_view path);

}  // namespace linux_wmi
