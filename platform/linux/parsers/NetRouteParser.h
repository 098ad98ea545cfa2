#pragma once

#include <string>
#include <string_view>
#include <vector>

// The default gateways of one interface, as address text, in table order.
// /proc/net/route: rows "Iface Destination Gateway Flags ..." with each address as the machine
// reads its four bytes as one number, in hexadecimal; a default route has destination and mask
// 00000000 and the gateway flag.
std::vector<std::string> ParseIpv4DefaultGateways(std::string_view text,
                                                  std::string_view interfaceName);
// /proc/net/ipv6_route: "destination prefix-length source prefix-length next-hop metric
// refcount use flags interface", addresses as 32 hexadecimal digits; a default route is ::/0
// with a next hop other than ::.
std::vector<std::string> ParseIpv6DefaultGateways(std::string_view text,
                                                  std::string_view interfaceName);
