#pragma once

#include <cstdint>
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
// Of itself it answers nothing, as a tree of files that is not this machine has no kernel.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // The host name as set, qualified or not.
    virtual std::optional<std::string> HostName() const;
    // uname's release ("6.1.0-37-amd64") and machine ("x86_64").
    virtual std::optional<std::string> KernelRelease() const;
    virtual std::optional<std::string> MachineArchitecture() const;
    virtual std::optional<std::uint32_t> OnlineProcessors() const;
    // The clock processor times in /proc count in.
    virtual std::optional<std::uint64_t> ClockTicksPerSecond() const;
    // EDX and EAX of CPUID leaf 1 in hex, on x86 processors.
    virtual std::optional<std::string> ProcessorId() const;
    virtual std::optional<std::uint64_t> TotalMemoryBytes() const;
    virtual std::vector<InterfaceAddress> InterfaceAddresses() const;
    virtual std::optional<FileSystemSpace> Space(const std::string& mountPoint) const;
    virtual std::optional<std::string> FileSystemLabel(const std::string& mountPoint) const;
    // NetworkManager's DHCP options of the interface, as its command-line tool lists them.
    virtual std::optional<std::string> NetworkManagerDhcpOptions(
        const std::string& interfaceName) const;
};

// The calls made on this machine.
std::shared_ptr<const SystemCalls> LiveSystemCalls();
