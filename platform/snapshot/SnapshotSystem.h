#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/drivers/Drivers.h"
#include "platform/snapshot/JsonFields.h"
#include "platform/system/OperatingSystem.h"
#include "platform/version/VersionResource.h"
#include "platform/volumes/Volumes.h"

namespace snapshot {

// The "system" section's version, system folder and environment.
class SnapshotOperatingSystem : public OperatingSystem {
public:
    bool GetVersionEx(OsVersionInfo& info) override;
    std::optional<std::u16string> GetSystemDirectory() override;
    std::optional<std::u16string> ExpandEnvironmentStrings(std::u16string_view text) override;

    // Not for the scan: filled once while the file is read. The defaults are a Windows 10
    // machine's.
    std::optional<OsVersionInfo> version = OsVersionInfo{win::VER_PLATFORM_WIN32_NT, 10, 0, 0, {}};
    std::optional<std::u16string> systemDirectory = u"C:\\WINDOWS\\system32";
    // By name with its ASCII letters folded.
    std::unordered_map<std::u16string, std::u16string> environment;
};

struct SnapshotDrive {
    std::u16string root;
    std::uint32_t type = 0;
};

struct SnapshotFile {
    std::uint64_t size = 0;
    std::optional<VersionResource> version;
};

// The lettered drives of the "system" section, the "files" and the "restoreDriver".
class SnapshotFiles : public Volumes, public VersionResources {
public:
    bool GetLogicalDriveStrings(std::vector<std::u16string>& roots) override;
    std::uint32_t GetDriveType(std::u16string_view root) override;
    bool FileExists(std::u16string_view path) override;
    std::optional<std::uint64_t> FileSize(std::u16string_view path) override;
    bool DeviceIoControl(std::u16string_view devicePath, std::uint32_t controlCode,
                         const std::vector<std::uint8_t>& input, std::uint32_t outputCapacity,
                         std::vector<std::uint8_t>& output, win::ErrorCode& lastError) override;
    std::optional<VersionResource> GetFileVersionInfo(std::u16string_view filePath) override;

    // Not for the scan: filled once while the file is read. Paths are kept folded (see
    // FoldFilePath).
    std::optional<std::vector<SnapshotDrive>> drives = std::vector<SnapshotDrive>();
    std::unordered_map<std::u16string, SnapshotFile> files;
    std::unordered_set<std::u16string> folders;
    std::optional<std::vector<std::uint8_t>> restoreDriverAnswer;
};

// A path as the snapshot compares it: ASCII letters folded, slashes as backslashes, no
// backslash at the end but for a drive's root ("c:\").
std::u16string FoldFilePath(std::u16string_view path);

// The loaded drivers of the "drivers" section.
class SnapshotDrivers : public Drivers {
public:
    bool EnumDeviceDrivers(std::vector<std::uint64_t>& addresses, std::uint32_t capacityBytes,
                           std::uint32_t& neededBytes) override;
    std::optional<std::u16string> GetDeviceDriverBaseName(std::uint64_t address,
                                                          std::uint32_t capacity) override;

    // Not for the scan: none when the list cannot be read.
    std::optional<std::vector<std::u16string>> loaded = std::vector<std::u16string>();
};

// {"version": {"platformId": 2, "major": 10, "minor": 0, "build": 19045, "csdVersion": ""},
//  "systemDirectory": "C:\\WINDOWS\\system32", "environment": {"SystemRoot": "C:\\WINDOWS"},
//  "drives": [{"root": "C:\\", "type": "fixed"}]}
bool ReadSystemSection(const Json& section, const JsonPath& path, SnapshotOperatingSystem& system,
                       SnapshotFiles& files, std::string& error);
// [{"path": "C:\\...\\RS5Serv.exe", "size": 4096, "version": {"translations": ["040904B0"],
//   "strings": {"040904B0": {"ProductVersion": "7.0.1.2345"}}, "fixed": "7.0.1.2345"}}]
bool ReadFilesSection(const Json& section, const JsonPath& path, SnapshotFiles& files,
                      std::string& error);
// {"answer": "04 00 00 00"}
bool ReadRestoreDriverSection(const Json& section, const JsonPath& path, SnapshotFiles& files,
                              std::string& error);
// {"loaded": ["ntoskrnl.exe", "RwKeys.sys"]}
bool ReadDriversSection(const Json& section, const JsonPath& path, SnapshotDrivers& drivers,
                        std::string& error);

}  // namespace snapshot
