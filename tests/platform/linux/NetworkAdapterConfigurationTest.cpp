/*
 * Checks how the Linux loader fills Win32_NetworkAdapterConfiguration in three settings: a fixture
 * tree of system files, a temporary tree paired with fixed kernel answers, and the live machine.
 * Each test loads the class through LoadLinuxClass and compares properties as the strings
 * ShowProperty gives, such as "BSTR …", "I4 …", "NULL" or "MISSING". It also requires TypeMismatch
 * to report nothing for every property. The fixture and temporary-tree tests pair expected cases
 * with instances by position. The live test instead cross-checks each instance against
 * if_nametoindex, /proc/net/if_inet6 and a SIOCGIFADDR ioctl.
 */
#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

namespace {

// One property's expected rendering: the property name to look up and the exact text ShowProperty
// must return for it, for example "I4 2" or "NULL".
struct Expected {
    std::u16string_view property;
    std::string shown;
};

TEST(NetworkAdapterConfigurationTest, AdaptersOfAFixtureMachine) {
    // The fixture's kernel is given no interface addresses: IP settings are NULL throughout,
    // while what the files tell is filled.
    struct Case {
        std::string settingId;
        std::vector<Expected> expected;
    };
    // Listed in the order the loader must return the instances, Index 2, 3, 4 then 7, because the
    // loop below pairs cases[i] with instances[i]. Each case names only the properties worth
    // checking for that adapter.
    const Case cases[] = {
        {"enp5s0",
         {{u"Index", "I4 2"},
          {u"InterfaceIndex", "I4 2"},
          {u"Description", "BSTR 82574L Gigabit Network Connection"},
          {u"Caption", "BSTR [00000002] 82574L Gigabit Network Connection"},
          {u"MACAddress", "BSTR A0:36:9F:12:AB:CD"},
          {u"DefaultIPGateway", "ARRAY(BSTR 192.168.1.254)"},
          // The last lease in dhclient's file is the current one.
          {u"DHCPEnabled", "BOOL true"},
          {u"DHCPServer", "BSTR 192.168.1.254"},
          {u"IPEnabled", "BOOL false"},
          {u"IPAddress", "NULL"},
          {u"IPSubnet", "NULL"},
          {u"DNSServerSearchOrder", "NULL"},
          {u"DNSDomainSuffixSearchOrder", "NULL"},
          {u"WINSPrimaryServer", "NULL"}}},
        // A PCI adapter the database does not know is named by its driver.
        {"enp6s0",
         {{u"Index", "I4 3"},
          {u"Description", "BSTR r8169"},
          {u"Caption", "BSTR [00000003] r8169"},
          {u"MACAddress", "BSTR 00:E0:4C:68:00:01"},
          {u"DefaultIPGateway", "NULL"},
          {u"DHCPEnabled", "NULL"},
          {u"DHCPServer", "NULL"}}},
        // A virtio adapter is named after the PCI function it sits on; systemd-networkd's lease.
        {"eth0",
         {{u"Index", "I4 4"},
          {u"Description", "BSTR Virtio 1.0 network device"},
          {u"MACAddress", "BSTR 02:FC:00:00:00:01"},
          {u"DefaultIPGateway", "ARRAY(BSTR 192.0.2.1, BSTR fd00::1)"},
          {u"DHCPEnabled", "BOOL true"},
          {u"DHCPServer", "BSTR 192.0.2.1"}}},
        // A virtual interface has no device and no hardware address.
        {"wg0",
         {{u"Index", "I4 7"},
          {u"Description", "BSTR wg0"},
          {u"Caption", "BSTR [00000007] wg0"},
          {u"MACAddress", "NULL"},
          {u"DefaultIPGateway", "NULL"}}},
    };
    // The macro gives the fixtures' root folder; the network fixture holds the sysfs entries and
    // lease files these expectations rest on.
    WmiClass adapters =
        LoadLinuxClass(u"Win32_NetworkAdapterConfiguration",
                       SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/network"));
    // Loopback and the bonding control file are no adapters.
    ASSERT_EQ(adapters.instances.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const WmiInstance& instance = adapters.instances[i];
        // ASSERT ends the test at the first misplaced adapter, since every later comparison would
        // be made against the wrong case.
        ASSERT_EQ(ShowProperty(instance, u"SettingID"), "BSTR " + cases[i].settingId);
        // MISSING, unlike NULL, marks a property the instance does not carry at all.
        EXPECT_EQ(ShowProperty(instance, u"Name"), "MISSING") << "the class has no Name";
        for (const Expected& e : cases[i].expected) {
            EXPECT_EQ(ShowProperty(instance, e.property), e.shown)
                << cases[i].settingId << " " << Utf8Of(e.property);
        }
        // Every property, whether or not a case checks it, must hold a value of its declared type;
        // TypeMismatch returns an empty string when it does.
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

// The kernel's addresses of each interface come IPv4 first, as Windows lists them, and an alias
// belongs to its interface. The resolver's settings and NetworkManager's lease apply only to an
// adapter that has an address, and NetworkManager is asked only when it runs.
TEST(NetworkAdapterConfigurationTest, AddressesFromTheKernelAndTheLeaseFromNetworkManager) {
    // Each interfaceAddresses entry gives an interface name, whether the address is IPv6, the
    // address, and its mask or prefix length.
    FixedSystemCalls calls;
    calls.interfaceAddresses = {
        {"wlan0", true, "fe80::1", "64"},
        {"wlan0", false, "192.168.5.20", "255.255.255.0"},
        {"wlan0:1", false, "10.0.0.2", "255.0.0.0"},
        {"lo", false, "127.0.0.1", "255.0.0.0"},
    };
    // eth1 also gets options, but it has no address, so its DHCPServer stays NULL in both rounds;
    // only wlan0's lease can show.
    calls.dhcpOptions["wlan0"] = "dhcp_lease_time = 3600 | dhcp_server_identifier = 192.168.5.1\n";
    calls.dhcpOptions["eth1"] = "dhcp_server_identifier = 10.9.9.9\n";
    // Both rounds build the same tree and differ only in whether /run/NetworkManager exists, which
    // decides whether the lease is read.
    for (bool networkManager : {true, false}) {
        // A fresh tree each round, so the NetworkManager folder of the first round cannot leak
        // into the second.
        TempTree tree;
        tree.Write("/sys/class/net/eth1/ifindex", "2\n");
        tree.Write("/sys/class/net/wlan0/ifindex", "3\n");
        // lo gets an ifindex file, so the count of two instances shows that loopback is dropped.
        tree.Write("/sys/class/net/lo/ifindex", "1\n");
        // These resolver settings must reach wlan0 only, because eth1 has no address.
        tree.Write("/etc/resolv.conf", "nameserver 192.168.5.1\nsearch home.example\n");
        if (networkManager) {
            tree.Folder("/run/NetworkManager");
        }
        WmiClass adapters = LoadLinuxClass(u"Win32_NetworkAdapterConfiguration", tree.Files(calls));
        ASSERT_EQ(adapters.instances.size(), 2u);
        const std::string lease = networkManager ? "BSTR 192.168.5.1" : "NULL";
        // Indexed like the instances: eth1 (ifindex 2) first, then wlan0 (ifindex 3). IPSubnet
        // pairs each address with its mask, and the IPv6 address gets its prefix length, 64.
        const std::vector<Expected> expected[] = {
            {{u"SettingID", "BSTR eth1"},
             {u"IPEnabled", "BOOL false"},
             {u"IPAddress", "NULL"},
             {u"DHCPServer", "NULL"},
             {u"DNSServerSearchOrder", "NULL"}},
            {{u"SettingID", "BSTR wlan0"},
             {u"IPEnabled", "BOOL true"},
             {u"IPAddress", "ARRAY(BSTR 192.168.5.20, BSTR 10.0.0.2, BSTR fe80::1)"},
             {u"IPSubnet", "ARRAY(BSTR 255.255.255.0, BSTR 255.0.0.0, BSTR 64)"},
             {u"DHCPServer", lease},
             {u"DHCPEnabled", networkManager ? "BOOL true" : "NULL"},
             {u"DNSServerSearchOrder", "ARRAY(BSTR 192.168.5.1)"},
             {u"DNSDomainSuffixSearchOrder", "ARRAY(BSTR home.example)"}},
        };
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            for (const Expected& e : expected[i]) {
                EXPECT_EQ(ShowProperty(adapters.instances[i], e.property), e.shown)
                    << "adapter " << i << (networkManager ? " with" : " without")
                    << " NetworkManager: " << Utf8Of(e.property);
            }
        }
    }
}

// Collects the text of each element of an array property. A missing, NULL or non-array property
// yields an empty list, which the live test reads as no addresses.
std::vector<std::string> ArrayItems(const WmiInstance& instance, std::u16string_view name) {
    std::vector<std::string> items;
    const WmiProperty* property = FindProperty(instance, name);
    if (property && property->value.IsArray()) {
        for (const Variant& element : property->value.ArrayValue()->Elements()) {
            items.push_back(Utf8Of(element.Text()));
        }
    }
    return items;
}

// The interface's IPv6 addresses as the kernel lists them in /proc/net/if_inet6.
std::vector<std::string> KernelIpv6Addresses(const std::string& interfaceName) {
    std::vector<std::string> addresses;
    std::ifstream list("/proc/net/if_inet6");
    std::string line;
    // Each line holds six whitespace-separated fields: the address as 32 hex digits, the interface
    // index, the prefix length, the scope, the flags and the name. Lines of another shape fail the
    // size check and are skipped.
    while (std::getline(list, line)) {
        std::istringstream fields(line);
        std::string hex, index, prefix, scope, flags, name;
        fields >> hex >> index >> prefix >> scope >> flags >> name;
        if (name != interfaceName || hex.size() != 32)
            continue;
        in6_addr address{};
        // Two hex digits per byte: byte i comes from characters 2i and 2i+1, so a line starting
        // "fe80" gives bytes 0xfe and 0x80.
        for (int i = 0; i < 16; ++i) {
            address.s6_addr[i] =
                static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
        }
        char text[INET6_ADDRSTRLEN];
        // inet_ntop gives the compressed text form, such as fe80::1, and that is the form searched
        // for in IPAddress.
        addresses.push_back(inet_ntop(AF_INET6, &address, text, sizeof text));
    }
    return addresses;
}

// The interface's primary IPv4 address, asked of the kernel through a socket.
std::optional<std::string> KernelIpv4Address(const std::string& interfaceName) {
    // A datagram socket is enough to carry the interface ioctl; nothing is bound or sent.
    int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return std::nullopt;
    ifreq request{};
    // Copies at most IFNAMSIZ-1 bytes into the zeroed request, so the name keeps its terminating
    // null.
    std::strncpy(request.ifr_name, interfaceName.c_str(), IFNAMSIZ - 1);
    std::optional<std::string> address;
    // The ioctl fails for an interface without an IPv4 address, and the result then stays empty.
    if (ioctl(probe, SIOCGIFADDR, &request) == 0) {
        char text[INET_ADDRSTRLEN];
        const auto* in = reinterpret_cast<const sockaddr_in*>(&request.ifr_addr);
        address = inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    }
    close(probe);
    return address;
}

// The live adapters cannot be known in advance, so each instance is checked against the kernel's
// own answers rather than against fixed values.
TEST(NetworkAdapterConfigurationTest, LiveAdaptersMatchWhatTheKernelSaysOtherwise) {
    WmiClass adapters = LoadLinuxClass(u"Win32_NetworkAdapterConfiguration", SystemFiles("/"));
    for (const WmiInstance& instance : adapters.instances) {
        for (const WmiProperty& property : instance.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
        std::string name = Utf8Of(FindProperty(instance, u"SettingID")->value.Text());
        EXPECT_NE(name, "lo");
        // if_nametoindex returns 0 for an unknown name, so an interface that vanished between the
        // two reads fails here as "I4 0".
        EXPECT_EQ(ShowProperty(instance, u"Index"),
                  "I4 " + std::to_string(if_nametoindex(name.c_str())))
            << name;

        std::vector<std::string> addresses = ArrayItems(instance, u"IPAddress");
        // Masks pair with addresses one to one, so both arrays have the same length.
        EXPECT_EQ(ArrayItems(instance, u"IPSubnet").size(), addresses.size()) << name;
        EXPECT_EQ(ShowProperty(instance, u"IPEnabled"),
                  addresses.empty() ? "BOOL false" : "BOOL true")
            << name;
        for (const std::string& address : KernelIpv6Addresses(name)) {
            EXPECT_NE(std::find(addresses.begin(), addresses.end(), address), addresses.end())
                << name << " " << address;
        }
        // SIOCGIFADDR reports a single IPv4 address per interface, so any alias addresses are not
        // looked for here.
        if (std::optional<std::string> address = KernelIpv4Address(name)) {
            EXPECT_NE(std::find(addresses.begin(), addresses.end(), *address), addresses.end())
                << name << " " << *address;
            // IPv4 addresses come first.
            EXPECT_EQ(addresses.front().find(':'), std::string::npos) << name;
        }
    }
}

}  // namespace
