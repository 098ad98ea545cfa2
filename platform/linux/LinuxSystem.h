#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/drivers/Drivers.h"
#include "platform/linux/SystemFiles.h"
#include "platform/system/OperatingSystem.h"
#include "platform/version/VersionResource.h"
#include "platform/volumes/Volumes.h"

// What Linux can honestly tell of the Windows system facts the maker sections ask for, and no
// more: no system folder and no drive letters (Linux has neither, and none is invented), no
// restore driver.

// The kernel's version (uname's release, "6.1.0-37-amd64" as 6.1 build 0) on a platform that is
// no Windows, with the system's name from os-release as the service-pack text; the variables
// of `environment` ("NAME=value", as the process's own) for environment references.
std::unique_ptr<OperatingSystem> MakeLinuxOperatingSystem(SystemFiles files,
                                                          std::vector<std::string> environment);
// The process's own environment.
std::vector<std::string> ProcessEnvironment();

// Files by their absolute paths below the root of `files`, and the version resources of those
// that are Windows program files.
class LinuxFiles : public Volumes, public VersionResources {
public:
    explicit LinuxFiles(SystemFiles systemFiles) : files(std::move(systemFiles)) {}

    bool GetLogicalDriveStrings(std::vector<std::u16string>& roots) override;
    std::uint32_t GetDriveType(std::u16string_view root) override;
    bool FileExists(std::u16string_view path) override;
    std::optional<std::uint64_t> FileSize(std::u16string_view path) override;
    bool DeviceIoControl(std::u16string_view devicePath, std::uint32_t controlCode,
                         const std::vector<std::uint8_t>& input, std::uint32_t outputCapacity,
                         std::vector<std::uint8_t>& output, win::ErrorCode& lastError) override;
    std::optional<VersionResource> GetFileVersionInfo(std::u16string_view filePath) override;

private:
    // The path below the root; none for a path that is not absolute (a Windows path).
    std::optional<std::string> Local(std::u16string_view path) const;

    SystemFiles files;
};

// The loaded kernel modules of /proc/modules, by their names.
std::unique_ptr<Drivers> MakeLinuxDrivers(SystemFiles files);
