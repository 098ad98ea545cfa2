/*
 * Builds one configuration instance per entry in /sys/class/net that has an ifindex, leaving out
 * loopback. ReadAdapters reads the shared inputs once: the kernel's address list, both route
 * tables, resolver settings, the Samba WINS server and the PCI ID database. For each interface it
 * then fills an AdapterFacts with a description, MAC, addresses, gateways and, only for adapters
 * that have an address, DNS and WINS settings. The DHCP lookup runs last, because it needs
 * ipEnabled. Adapters are sorted by index, and the property table turns empty lists and absent
 * values into null.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/TextCompare.h"
#include "base/TextTrim.h"
#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/parsers/DhcpLeaseParser.h"
#include "platform/linux/parsers/NetRouteParser.h"
#include "platform/linux/parsers/PciIdsParser.h"
#include "platform/linux/parsers/ResolvConfParser.h"
#include "platform/linux/parsers/SambaConfParser.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/PciFunctions.h"
#include "platform/linux/wmi/PciIdsDatabase.h"
#include "platform/linux/wmi/SysfsValues.h"

using namespace linux_wmi;

namespace {

// index is the kernel's ifindex; it feeds both Index and InterfaceIndex and names the
// systemd-networkd lease file.
struct AdapterFacts {
    std::uint32_t index = 0;
    std::string interfaceName;
    std::string description;
    bool ipEnabled = false;
    std::vector<std::string> addresses;
    // subnets is kept parallel to addresses: both are appended together in ReadAdapters, so entry
    // i of one matches entry i of the other.
    std::vector<std::string> subnets;  // one for each address
    std::optional<std::string> macAddress;
    std::vector<std::string> gateways;
    std::optional<std::string> dhcpServer;
    std::vector<std::string> dnsServers;
    std::vector<std::string> searchDomains;
    std::optional<std::string> winsServer;
};

// The addresses of the interfaces, as the kernel lists them.
std::vector<InterfaceAddress> ReadInterfaceAddresses(const SystemFiles& files) {
    std::vector<InterfaceAddress> addresses = files.Calls().InterfaceAddresses();
    // An IPv4 alias is labelled "eth0:1"; it belongs to eth0.
    for (InterfaceAddress& address : addresses) {
        // find returns npos when there is no colon, and min then keeps the whole name; "eth0:1"
        // has its colon at 4 and becomes "eth0".
        address.interfaceName.resize(
            std::min(address.interfaceName.find(':'), address.interfaceName.size()));
    }
    return addresses;
}

// The address as Windows writes it: upper case, with colons. An all-zero address (tunnels,
// interfaces without a hardware address) is none.
std::optional<std::string> MacAddress(const SystemFiles& files, const std::string& folder) {
    std::optional<std::string> address = ReadTrimmed(files, folder + "/address");
    // find_first_not_of("0:") returns npos when the text holds only zeros and colons, as in
    // "00:00:00:00:00:00", and also when it is empty; both give no address.
    if (!address || address->find_first_not_of("0:") == std::string::npos) {
        return std::nullopt;
    }
    for (char& c : *address) {
        c = UpperAsciiLetter(c);
    }
    return address;
}

bool OnPciBus(const SystemFiles& files, const std::string& folder) {
    std::optional<std::string> bus = files.ReadLink(folder + "/subsystem");
    // The subsystem link of a device folder names the bus that folder belongs to.
    return bus && LastPart(*bus) == "pci";
}

// What the adapter is: the model's name from the PCI ID database (for a virtio adapter, of the
// PCI function it sits on), else its driver, else the interface's own name.
std::string AdapterDescription(const SystemFiles& files, const std::string& interfaceFolder,
                               const std::string& interfaceName, std::string_view database) {
    std::optional<std::string> device = FollowLink(files, interfaceFolder + "/device");
    if (!device) {
        return interfaceName;
    }
    // The device path minus its last component; without a '/', rfind is npos and the whole path is
    // kept, so the parent candidate repeats the device.
    std::string parent = device->substr(0, device->rfind('/'));
    // The first candidate on the PCI bus decides. If its function cannot be read or its model is
    // not in the database, the loop stops and falls back to the driver rather than trying the
    // parent.
    for (const std::string& candidate : {*device, parent}) {
        if (!OnPciBus(files, candidate))
            continue;
        std::optional<PciFunction> function =
            ReadPciFunction(files, candidate, LastPart(candidate));
        if (!function)
            break;
        if (std::optional<std::string> model =
                FindPciDeviceName(database, function->vendor, function->device)) {
            return *model;
        }
        break;
    }
    // The driver link is read from the interface's own device, not from the parent PCI function.
    if (std::optional<std::string> driver = files.ReadLink(*device + "/driver")) {
        return LastPart(*driver);
    }
    return interfaceName;
}

// The server that gave the interface its address: dhclient's leases, systemd-networkd's lease,
// then NetworkManager's own client, asked through its command-line tool.
std::optional<std::string> DhcpServer(const SystemFiles& files, const AdapterFacts& adapter) {
    // For "eth0" the suffix is ".eth0.leases", which "dhclient.eth0.leases" matches; the first
    // matching file in List order that names a server wins.
    std::string suffix = "." + adapter.interfaceName + ".leases";
    for (const std::string& name : files.List("/var/lib/dhcp")) {
        if (!name.starts_with("dhclient") || !name.ends_with(suffix))
            continue;
        if (std::optional<std::string> leases = files.ReadText("/var/lib/dhcp/" + name)) {
            if (std::optional<std::string> server = FindDhclientServer(*leases)) {
                return server;
            }
        }
    }
    if (std::optional<std::string> lease =
            files.ReadText("/run/systemd/netif/leases/" + std::to_string(adapter.index))) {
        if (std::optional<std::string> server = FindNetworkdServer(*lease)) {
            return server;
        }
    }
    // The NetworkManager tool is only asked about adapters with an address, and only when its run
    // folder exists. Its answer is returned even when no server is found in it, since this is the
    // last source.
    if (adapter.ipEnabled && files.Exists("/run/NetworkManager")) {
        if (std::optional<std::string> options =
                files.Calls().NetworkManagerDhcpOptions(adapter.interfaceName)) {
            return FindNmcliServer(*options);
        }
    }
    return std::nullopt;
}

ResolverSettings ReadResolver(const SystemFiles& files) {
    ResolverSettings settings;
    if (std::optional<std::string> text = files.ReadText("/etc/resolv.conf")) {
        settings = ParseResolvConf(*text);
    }
    // systemd-resolved's stub hides the real servers; its own list names them.
    bool onlyStub = settings.nameServers.size() == 1 && settings.nameServers[0] == "127.0.0.53";
    if (onlyStub) {
        if (std::optional<std::string> text = files.ReadText("/run/systemd/resolve/resolv.conf")) {
            // The whole settings object is replaced, search domains included; if resolved's file
            // cannot be read, the stub settings stay.
            settings = ParseResolvConf(*text);
        }
    }
    return settings;
}

std::optional<std::string> WinsServer(const SystemFiles& files) {
    std::optional<std::string> config = files.ReadText("/etc/samba/smb.conf");
    std::optional<std::string> servers =
        config ? FindSambaGlobalSetting(*config, "wins server") : std::nullopt;
    if (!servers) {
        return std::nullopt;
    }
    // A list of servers, separated by blanks or commas; the first is the primary one.
    std::string first(
        TrimBlanks(std::string_view(*servers).substr(0, servers->find_first_of(" \t,"))));
    // A value that trims to nothing reports no server rather than an empty string.
    if (first.empty()) {
        return std::nullopt;
    }
    return first;
}

std::vector<AdapterFacts> ReadAdapters(const SystemFiles& files) {
    // Every input that does not depend on the interface is read once here and shared by all
    // adapters in the loop.
    std::vector<std::string> names = files.List("/sys/class/net");
    std::vector<InterfaceAddress> addresses = ReadInterfaceAddresses(files);
    std::optional<std::string> routes = files.ReadText("/proc/net/route");
    std::optional<std::string> routes6 = files.ReadText("/proc/net/ipv6_route");
    ResolverSettings resolver = ReadResolver(files);
    std::optional<std::string> wins = WinsServer(files);
    PciIdsDatabase database(files);

    std::vector<AdapterFacts> adapters;
    for (const std::string& name : names) {
        if (name == "lo")
            continue;
        std::string folder = "/sys/class/net/" + name;
        // Entries without an index are not interfaces (bonding's control file lives here too).
        std::optional<std::uint32_t> index = ReadDecimal32(files, folder + "/ifindex");
        if (!index)
            continue;

        AdapterFacts adapter;
        adapter.index = *index;
        adapter.interfaceName = name;
        // The class folder is normally a link into the device tree; resolving it lets
        // AdapterDescription find the device link there. The unresolved path is used if the link
        // cannot be followed.
        std::string realFolder = FollowLink(files, folder).value_or(folder);
        adapter.description = AdapterDescription(files, realFolder, name, database.Text());
        adapter.macAddress = MacAddress(files, folder);

        // IPv4 addresses first, then IPv6, as Windows lists them.
        for (bool ipv6 : {false, true}) {
            // The address list is scanned in full twice per interface, once per family, so the
            // kernel's order is kept within each family.
            for (const InterfaceAddress& address : addresses) {
                if (address.interfaceName == name && address.ipv6 == ipv6) {
                    adapter.addresses.push_back(address.address);
                    adapter.subnets.push_back(address.subnet);
                }
            }
        }
        // Any address, IPv4 or IPv6, makes the adapter IP-enabled.
        adapter.ipEnabled = !adapter.addresses.empty();
        if (routes) {
            // IPv4 gateways are assigned first and IPv6 ones appended after them, so
            // DefaultIPGateway lists IPv4 first.
            adapter.gateways = ParseIpv4DefaultGateways(*routes, name);
        }
        if (routes6) {
            for (std::string& gateway : ParseIpv6DefaultGateways(*routes6, name)) {
                adapter.gateways.push_back(std::move(gateway));
            }
        }
        // The resolver's settings apply to every adapter that can reach it.
        if (adapter.ipEnabled) {
            adapter.dnsServers = resolver.nameServers;
            adapter.searchDomains = resolver.searchDomains;
            adapter.winsServer = wins;
        }
        // Must run after ipEnabled is set, because the NetworkManager fallback depends on it.
        adapter.dhcpServer = DhcpServer(files, adapter);
        adapters.push_back(std::move(adapter));
    }
    // In the order of their indexes, as the system numbers its adapters.
    std::sort(adapters.begin(), adapters.end(),
              [](const AdapterFacts& a, const AdapterFacts& b) { return a.index < b.index; });
    return adapters;
}

Variant TextArrayOrNull(const std::vector<std::string>& items) {
    // An empty list becomes null rather than an empty array, matching how absent single values are
    // reported.
    if (items.empty()) {
        return Variant::Null();
    }
    std::vector<Variant> elements;
    elements.reserve(items.size());
    for (const std::string& item : items) {
        elements.push_back(Text(item));
    }
    return Variant::Array(win::VT_BSTR, std::move(elements));
}

std::string Caption(const AdapterFacts& adapter) {
    char number[16];
    // "[%08u] " pads the index to eight digits, so index 7 gives "[00000007] ". The largest 32-bit
    // index has ten digits, which makes 13 characters plus the terminator, within the 16-byte
    // buffer.
    std::snprintf(number, sizeof number, "[%08u] ", adapter.index);
    // The char array decays to a pointer, and std::string's operator+ builds the result from it.
    return number + adapter.description;
}

// A lease names its server only where DHCP is in use; without one, whether it is cannot be told.
std::optional<bool> DhcpEnabled(const AdapterFacts& adapter) {
    // Only ever true or null; a missing lease never reports DHCP as off.
    if (adapter.dhcpServer) {
        return true;
    }
    return std::nullopt;
}

// A string type with the array flag, shared by every multi-valued property below.
constexpr win::CIMTYPE kStringArray = win::CIM_STRING | win::CIM_FLAG_ARRAY;

constexpr PropertyDeclaration<AdapterFacts> kNetworkAdapterConfigurationProperties[] = {
    {u"Index", win::CIM_UINT32, [](const AdapterFacts& f) { return Uint32OrNull(f.index); }},
    {u"InterfaceIndex", win::CIM_UINT32,
     [](const AdapterFacts& f) { return Uint32OrNull(f.index); }},
    {u"SettingID", win::CIM_STRING, [](const AdapterFacts& f) { return Text(f.interfaceName); }},
    {u"Description", win::CIM_STRING, [](const AdapterFacts& f) { return Text(f.description); }},
    {u"Caption", win::CIM_STRING, [](const AdapterFacts& f) { return Text(Caption(f)); }},
    {u"IPEnabled", win::CIM_BOOLEAN,
     [](const AdapterFacts& f) { return Variant::Bool(f.ipEnabled); }},
    {u"IPAddress", kStringArray,
     [](const AdapterFacts& f) { return TextArrayOrNull(f.addresses); }},
    {u"IPSubnet", kStringArray, [](const AdapterFacts& f) { return TextArrayOrNull(f.subnets); }},
    {u"MACAddress", win::CIM_STRING,
     [](const AdapterFacts& f) { return TextOrNull(f.macAddress); }},
    {u"DefaultIPGateway", kStringArray,
     [](const AdapterFacts& f) { return TextArrayOrNull(f.gateways); }},
    {u"DHCPEnabled", win::CIM_BOOLEAN,
     [](const AdapterFacts& f) { return BoolOrNull(DhcpEnabled(f)); }},
    {u"DHCPServer", win::CIM_STRING,
     [](const AdapterFacts& f) { return TextOrNull(f.dhcpServer); }},
    {u"DNSServerSearchOrder", kStringArray,
     [](const AdapterFacts& f) { return TextArrayOrNull(f.dnsServers); }},
    {u"DNSDomainSuffixSearchOrder", kStringArray,
     [](const AdapterFacts& f) { return TextArrayOrNull(f.searchDomains); }},
    {u"WINSPrimaryServer", win::CIM_STRING,
     [](const AdapterFacts& f) { return TextOrNull(f.winsServer); }},
};

}  // namespace

WmiClass LoadWin32_NetworkAdapterConfiguration(const SystemFiles& files) {
    return BuildClass<AdapterFacts>(ReadAdapters(files), kNetworkAdapterConfigurationProperties);
}
