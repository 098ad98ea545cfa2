#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One address of a network interface, as text.
struct InterfaceAddress {
    std::string interfaceName;
    bool ipv6 = false;
    std::string address;
    std::string subnet;  // the IPv4 mask, or the IPv6 prefix length
};

// The size of a mounted file system and the bytes an unprivileged user may still use of it.
struct FileSystemSpace {
    std::uint64_t size = 0;
    std::uint64_t available = 0;
};

// The facts the class readers ask the running kernel for rather than read from a file. They
// reach it through the same source as the files, so that a fixture tree can answer them too.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // The host name as set, qualified or not.
    virtual std::optional<std::string> HostName() const = 0;
    // uname's release ("6.1.0-37-amd64") and machine ("x86_64").
    virtual std::optional<std::string> KernelRelease() const = 0;
    virtual std::optional<std::string> MachineArchitecture() const = 0;
    virtual std::optional<std::uint32_t> OnlineProcessors() const = 0;
    // The clock processor times in /proc count in.
    virtual std::optional<std::uint64_t> ClockTicksPerSecond() const = 0;
    // EDX and EAX of CPUID leaf 1 in hex, on x86 processors.
    virtual std::optional<std::string> ProcessorId() const = 0;
    virtual std::optional<std::uint64_t> TotalMemoryBytes() const = 0;
    virtual std::vector<InterfaceAddress> InterfaceAddresses() const = 0;
    virtual std::optional<FileSystemSpace> Space(const std::string& mountPoint) const = 0;
    virtual std::optional<std::string> FileSystemLabel(const std::string& mountPoint) const = 0;
    // NetworkManager's DHCP options of the interface, as its command-line tool lists them.
    virtual std::optional<std::string> NetworkManagerDhcpOptions(
        const std::string& interfaceName) const = 0;
};

// The calls made on this machine.
std::shared_ptr<const SystemCalls> LiveSystemCalls();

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
