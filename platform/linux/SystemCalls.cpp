/*
 * The base answers to the kernel questions: each one gives none or an empty list. SystemFiles
 * makes a plain SystemCalls for any root but "/" when it is given no calls, so a fixture tree sees
 * exactly these answers unless the test supplies its own subclass.
 */
#include "platform/linux/SystemCalls.h"

std::optional<std::string> SystemCalls::HostName() const {
    return std::nullopt;
}

std::optional<std::string> SystemCalls::KernelRelease() const {
    return std::nullopt;
}

std::optional<std::string> SystemCalls::MachineArchitecture() const {
    return std::nullopt;
}

std::optional<std::uint32_t> SystemCalls::OnlineProcessors() const {
    return std::nullopt;
}

std::optional<std::uint64_t> SystemCalls::ClockTicksPerSecond() const {
    return std::nullopt;
}

std::optional<std::string> SystemCalls::ProcessorId() const {
    return std::nullopt;
}

std::optional<std::uint64_t> SystemCalls::TotalMemoryBytes() const {
    return std::nullopt;
}

std::vector<InterfaceAddress> SystemCalls::InterfaceAddresses() const {
    return {};
}

std::optional<FileSystemSpace> SystemCalls::Space(const std::string&) const {
    return std::nullopt;
}

std::optional<std::string> SystemCalls::FileSystemLabel(const std::string&) const {
    return std::nullopt;
}

std::optional<std::string> SystemCalls::NetworkManagerDhcpOptions(const std::string&) const {
    return std::nullopt;
}
