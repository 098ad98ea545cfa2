/*
 * Implements SystemCalls against the running kernel and C library. It uses uname for release and
 * architecture, sysconf for processors and clock ticks, CPUID for a processor id, and sysinfo for
 * memory. Interface addresses come from getifaddrs, file-system space and labels from statvfs and
 * an ioctl, and DHCP options from nmcli. LiveSystemCalls hands out one process-wide instance, and
 * failures come back as nullopt or an empty list.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/fs.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/statvfs.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/linux/ProgramOutput.h"
#include "platform/linux/SystemCalls.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/HostName.h"

namespace {

// Deleter for the getifaddrs list, so freeifaddrs runs on every return path.
struct InterfaceListFree {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};
using InterfaceList = std::unique_ptr<ifaddrs, InterfaceListFree>;

constexpr const char* kNmcli = "/usr/bin/nmcli";
// Bounds how long a query waits for nmcli.
constexpr std::chrono::seconds kNmcliTimeout{2};

std::optional<utsname> KernelNames() {
    utsname names{};
    if (uname(&names) != 0) {
        return std::nullopt;
    }
    return names;
}

std::optional<std::string> NonEmpty(const char* text) {
    // uname fields are NUL-terminated arrays; an empty field is reported as unknown rather than
    // "".
    return text[0] == '\0' ? std::nullopt : std::optional<std::string>(text);
}

// The address and its mask as text; false for a family other than IPv4 and IPv6.
bool DescribeAddress(const ifaddrs& entry, InterfaceAddress& item) {
    char text[INET6_ADDRSTRLEN] = {};
    // The caller has checked that ifa_addr and ifa_netmask are non-null. One buffer sized for IPv6
    // text serves both families.
    if (entry.ifa_addr->sa_family == AF_INET) {
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr);
        const auto* mask = reinterpret_cast<const sockaddr_in*>(entry.ifa_netmask);
        if (!inet_ntop(AF_INET, &address->sin_addr, text, sizeof text)) {
            return false;
        }
        item.address = text;
        if (!inet_ntop(AF_INET, &mask->sin_addr, text, sizeof text)) {
            return false;
        }
        item.subnet = text;
        return true;
    }
    if (entry.ifa_addr->sa_family == AF_INET6) {
        const auto* address = reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr);
        const auto* mask = reinterpret_cast<const sockaddr_in6*>(entry.ifa_netmask);
        if (!inet_ntop(AF_INET6, &address->sin6_addr, text, sizeof text)) {
            return false;
        }
        item.address = text;
        item.ipv6 = true;
        int prefix = 0;
        // The IPv6 prefix length is the count of set mask bits; ffff:ffff:ffff:ffff:: gives "64".
        for (unsigned char byte : mask->sin6_addr.s6_addr) {
            prefix += std::popcount(byte);
        }
        item.subnet = std::to_string(prefix);
        return true;
    }
    return false;
}

class LiveCalls final : public SystemCalls {
public:
    std::optional<std::string> HostName() const override { return system_facts::HostName(); }

    std::optional<std::string> KernelRelease() const override {
        std::optional<utsname> names = KernelNames();
        return names ? NonEmpty(names->release) : std::nullopt;
    }

    std::optional<std::string> MachineArchitecture() const override {
        std::optional<utsname> names = KernelNames();
        return names ? NonEmpty(names->machine) : std::nullopt;
    }

    std::optional<std::uint32_t> OnlineProcessors() const override {
        long count = sysconf(_SC_NPROCESSORS_ONLN);
        return count > 0 ? std::optional<std::uint32_t>(static_cast<std::uint32_t>(count))
                         : std::nullopt;
    }

    std::optional<std::uint64_t> ClockTicksPerSecond() const override {
        long ticks = sysconf(_SC_CLK_TCK);
        return ticks > 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(ticks))
                         : std::nullopt;
    }

    std::optional<std::string> ProcessorId() const override {
#if defined(__x86_64__) || defined(__i386__)
        unsigned eax = 0;
        unsigned ebx = 0;
        unsigned ecx = 0;
        unsigned edx = 0;
        // __get_cpuid returns 0 when leaf 1 is unavailable.
        if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) {
            return std::nullopt;
        }
        char id[20];
        // EDX then EAX, each as eight hex digits: 16 characters plus a terminator fit in 20.
        std::snprintf(id, sizeof id, "%08X%08X", edx, eax);
        return std::string(id);
#else
        return std::nullopt;
#endif
    }

    std::optional<std::uint64_t> TotalMemoryBytes() const override {
        struct sysinfo info {};
        if (sysinfo(&info) != 0) {
            return std::nullopt;
        }
        // totalram is counted in mem_unit units and multiplied in 64 bits: 2,097,152 units of 4096
        // bytes give 8 GiB.
        return static_cast<std::uint64_t>(info.totalram) * info.mem_unit;
    }

    std::vector<InterfaceAddress> InterfaceAddresses() const override {
        std::vector<InterfaceAddress> addresses;
        ifaddrs* first = nullptr;
        if (getifaddrs(&first) != 0) {
            return addresses;
        }
        InterfaceList list(first);
        for (const ifaddrs* entry = list.get(); entry; entry = entry->ifa_next) {
            // Entries lacking an address, mask or name are skipped, so DescribeAddress can
            // dereference them.
            if (!entry->ifa_addr || !entry->ifa_netmask || !entry->ifa_name) {
                continue;
            }
            InterfaceAddress item;
            item.interfaceName = entry->ifa_name;
            if (DescribeAddress(*entry, item)) {
                addresses.push_back(std::move(item));
            }
        }
        return addresses;
    }

    std::optional<FileSystemSpace> Space(const std::string& mountPoint) const override {
        struct statvfs usage {};
        if (statvfs(mountPoint.c_str(), &usage) != 0) {
            return std::nullopt;
        }
        // Block counts are in f_frsize units; the free figure is f_bavail, the space open to
        // unprivileged users. 1,000,000 blocks of 4096 bytes give 4,096,000,000 bytes.
        return FileSystemSpace{std::uint64_t{usage.f_blocks} * usage.f_frsize,
                               std::uint64_t{usage.f_bavail} * usage.f_frsize};
    }

    std::optional<std::string> FileSystemLabel(const std::string& mountPoint) const override {
        FileDescriptor folder(open(mountPoint.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) {
            return std::nullopt;
        }
        char label[FSLABEL_MAX] = {};
        // A file system without label support fails the ioctl and gives none.
        if (ioctl(folder.Get(), FS_IOC_GETFSLABEL, label) != 0) {
            return std::nullopt;
        }
        // strnlen stays within the buffer even if the label fills it without a terminator.
        std::string text(label, strnlen(label, sizeof label));
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    }

    std::optional<std::string> NetworkManagerDhcpOptions(
        const std::string& interfaceName) const override {
        // Checks that nmcli is executable before starting it, so a machine without it returns none
        // at once.
        if (access(kNmcli, X_OK) != 0) {
            return std::nullopt;
        }
        return RunProgramOutput({kNmcli, "-g", "DHCP4.OPTION", "device", "show", interfaceName},
                                kNmcliTimeout);
    }
};

}  // namespace

std::shared_ptr<const SystemCalls> LiveSystemCalls() {
    // A function-local static is initialised once, even across threads, and every caller shares
    // it.
    static const std::shared_ptr<const SystemCalls> calls = std::make_shared<LiveCalls>();
    return calls;
}
