#pragma once

#include <map>
#include <string>

#include "platform/linux/SystemCalls.h"

// Answers set beforehand, for a machine described by a tree of files; what is not set has no
// answer, as a tree of files has none of its own.
struct FixedSystemCalls final : SystemCalls {
    std::optional<std::string> hostName;
    std::optional<std::string> kernelRelease;
    std::optional<std::string> machineArchitecture;
    std::optional<std::uint32_t> onlineProcessors;
    std::optional<std::uint64_t> clockTicksPerSecond;
    std::optional<std::string> processorId;
    std::optional<std::uint64_t> totalMemoryBytes;
    std::vector<InterfaceAddress> interfaceAddresses;
    std::map<std::string, FileSystemSpace> spaces;        // by mount point
    std::map<std::string, std::string> fileSystemLabels;  // by mount point
    std::map<std::string, std::string> dhcpOptions;       // by interface name

    std::optional<std::string> HostName() const override;
    std::optional<std::string> KernelRelease() const override;
    std::optional<std::string> MachineArchitecture() const override;
    std::optional<std::uint32_t> OnlineProcessors() const override;
    std::optional<std::uint64_t> ClockTicksPerSecond() const override;
    std::optional<std::string> ProcessorId() const override;
    std::optional<std::uint64_t> TotalMemoryBytes() const override;
    std::vector<InterfaceAddress> InterfaceAddresses() const override;
    std::optional<FileSystemSpace> Space(const std::string& mountPoint) const override;
    std::optional<std::string> FileSystemLabel(const std::string& mountPoint) const override;
    std::optional<std::string> NetworkManagerDhcpOptions(
        const std::string& interfaceName) const override;
};
