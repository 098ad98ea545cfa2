/*
 * Implements FixedSystemCalls by returning the preset fields as they are, and for keyed calls by
 * looking up the mount point or interface name in the matching map.
 */
#include "tests/platform/linux/support/FixedSystemCalls.h"

namespace {

// A key that was never set gives nullopt rather than a default-built value, so for example
// Space("/home") has no answer unless one was put in spaces.
template <typename Value>
std::optional<Value> Find(const std::map<std::string, Value>& answers, const std::string& key) {
    auto found = answers.find(key);
    return found == answers.end() ? std::nullopt : std::optional<Value>(found->second);
}

}  // namespace

std::optional<std::string> FixedSystemCalls::HostName() const {
    return hostName;
}

std::optional<std::string> FixedSystemCalls::KernelRelease() const {
    return kernelRelease;
}

std::optional<std::string> FixedSystemCalls::MachineArchitecture() const {
    return machineArchitecture;
}

std::optional<std::uint32_t> FixedSystemCalls::OnlineProcessors() const {
    return onlineProcessors;
}

std::optional<std::uint64_t> FixedSystemCalls::ClockTicksPerSecond() const {
    return clockTicksPerSecond;
}

std::optional<std::string> FixedSystemCalls::ProcessorId() const {
    return processorId;
}

std::optional<std::uint64_t> FixedSystemCalls::TotalMemoryBytes() const {
    return totalMemoryBytes;
}

std::vector<InterfaceAddress> FixedSystemCalls::InterfaceAddresses() const {
    // An empty vector when none were set, like a tree with no network interfaces.
    return interfaceAddresses;
}

std::optional<FileSystemSpace> FixedSystemCalls::Space(const std::string& mountPoint) const {
    return Find(spaces, mountPoint);
}

std::optional<std::string> FixedSystemCalls::FileSystemLabel(const std::string& mountPoint) const {
    return Find(fileSystemLabels, mountPoint);
}

std::optional<std::string> FixedSystemCalls::NetworkManagerDhcpOptions(
    const std::string& interfaceName) const {
    return Find(dhcpOptions, interfaceName);
}
