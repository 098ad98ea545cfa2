/*
 * Checks that ParseIpv4DefaultGateways and ParseIpv6DefaultGateways read the kernel's route and
 * ipv6_route tables and return, for one interface, the gateways of its default routes as text.
 * Interface names must match exactly, so "eth" finds nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/parsers/NetRouteParser.h"

namespace {

// Addresses as the kernel prints them on a little-endian machine.
constexpr std::string_view kRoutes =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
    "eth0\t00000000\tFE0200C0\t0003\t0\t0\t200\t00000000\t0\t0\t0\n"
    "eth0\t00000000\t010200C0\t0003\t0\t0\t300\t00000000\t0\t0\t0\n"
    "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
    "tun0\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n"
    "eth1\t00000000\t0101A8C0\t0003\t0\t0\t0\t0000FFFF\t0\t0\t0\n";

// Each row holds the destination and its prefix length in hex, the source and its length, the next
// hop, metric, reference count, use count, flags and interface. The lo route has no next hop.
constexpr std::string_view kRoutes6 =
    "fd000000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000001 00000000 00000001     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "fe80000000000000022233fffe445566 00000400 00000002 00000000 00000003    wlan0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n"
    "20010db8000000000000000000000000 00 00000000000000000000000000000000 00 "
    "20010db8000000000000000000000001 00000400 00000002 00000000 00000003     eth1\n";

TEST(NetRouteParserTest, FindsDefaultGatewaysOfAnInterface) {
    struct Case {
        std::string_view interfaceName;
        std::vector<std::string> ipv4;
        std::vector<std::string> ipv6;
    };
    const Case cases[] = {
        // Each gateway once, in table order; a second route through the same gateway adds none.
        {"eth0", {"192.0.2.1", "192.0.2.254"}, {"fd00::1"}},
        {"wlan0", {"192.168.1.1"}, {"fe80::222:33ff:fe44:5566"}},
        // A default route without a gateway (point-to-point) names none.
        {"tun0", {}, {}},
        // A route with a mask, or to a prefix other than ::/0, is not a default route.
        {"eth1", {}, {}},
        {"lo", {}, {}},
        {"eth", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIpv4DefaultGateways(kRoutes, c.interfaceName), c.ipv4) << c.interfaceName;
        EXPECT_EQ(ParseIpv6DefaultGateways(kRoutes6, c.interfaceName), c.ipv6) << c.interfaceName;
    }
}

TEST(NetRouteParserTest, SkipsDamagedRows) {
    constexpr std::string_view kDamaged =
        "eth0\t00000000\tZZ0200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
        "eth0\t00000000\t010200C0\n"
        "eth0\t00000000\t020200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
    // A gateway with non-hex digits and a row cut off after its gateway are both skipped. That
    // leaves 020200C0, which is 192.0.2.2.
    EXPECT_EQ(ParseIpv4DefaultGateways(kDamaged, "eth0"), std::vector<std::string>{"192.0.2.2"});
    constexpr std::string_view kDamaged6 =
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
        "fd00000000000000000000000000zz01 00000400 00000002 00000000 00000003 eth0\n"
        "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fd00 00000400 "
        "00000002 00000000 00000003 eth0\n";
    // A next hop with non-hex digits and one of only four digits both make their rows count for
    // nothing.
    EXPECT_TRUE(ParseIpv6DefaultGateways(kDamaged6, "eth0").empty());
}

}  // namespace
