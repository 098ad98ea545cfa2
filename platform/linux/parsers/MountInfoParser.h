#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One line of /proc/<pid>/mountinfo. Paths have their octal escapes ("\040") undone.
struct MountInfoEntry {
    std::uint32_t mountId = 0;
    std::uint32_t parentId = 0;
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::string root;  // the folder of the file system that is mounted ("/" normally)
    std::string mountPoint;
    std::string mountOptions;
    std::string fsType;  // "ext4", "fuse.sshfs"
    std::string source;  // "/dev/vda1", "server:/export", "tmpfs"
    std::string superOptions;
};

// The mounts in file order; malformed lines are skipped.
std::vector<MountInfoEntry> ParseMountInfo(std::string_view text);
