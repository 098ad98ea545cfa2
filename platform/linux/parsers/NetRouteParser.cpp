/*
 * Reads the kernel's IPv4 and IPv6 routing tables as text and keeps the rows of one interface that
 * are default routes through a gateway. Each gateway is turned into address text with inet_ntop,
 * and repeats are dropped, so a gateway listed with several metrics appears once.
 */
#include "platform/linux/parsers/NetRouteParser.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/NumberText.h"
#include "base/TextSplit.h"

namespace {

// This is a bit of the flags column; a default route whose row lacks it has no gateway to report.
constexpr std::uint32_t kRouteGateway = 0x2;  // RTF_GATEWAY

std::optional<std::uint32_t> Hex32(std::string_view word) {
    return ParseNumber<std::uint32_t>(word, 16);
}

// 32 hexadecimal digits in network byte order, as IPv6 address text.
std::optional<std::string> Ipv6Text(std::string_view word) {
    if (word.size() != 32) {
        return std::nullopt;
    }
    unsigned char bytes[16];
    for (std::size_t i = 0; i < 16; ++i) {
        // Each pair of digits is one byte in address order, so "fe800000000000000000000000000001"
        // is printed as "fe80::1".
        std::optional<std::uint32_t> byte = Hex32(word.substr(2 * i, 2));
        if (!byte)
            return std::nullopt;
        bytes[i] = static_cast<unsigned char>(*byte);
    }
    char text[INET6_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET6, bytes, text, sizeof text)) {
        return std::nullopt;
    }
    return std::string(text);
}

}  // namespace

std::vector<std::string> ParseIpv4DefaultGateways(std::string_view text,
                                                  std::string_view interfaceName) {
    std::vector<std::string> gateways;
    for (std::string_view line : TextLines(text)) {
        std::vector<std::string_view> words = SplitWords(line, kLineBlanks);
        // The header row and short rows fail here or at the hexadecimal reads below; word 7 is the
        // mask.
        if (words.size() < 8 || words[0] != interfaceName)
            continue;
        std::optional<std::uint32_t> destination = Hex32(words[1]);
        std::optional<std::uint32_t> gateway = Hex32(words[2]);
        std::optional<std::uint32_t> flags = Hex32(words[3]);
        std::optional<std::uint32_t> mask = Hex32(words[7]);
        if (!destination || !gateway || !flags || !mask)
            continue;
        if (*destination != 0 || *mask != 0 || (*flags & kRouteGateway) == 0)
            continue;
        // The kernel prints the address bytes (network order) read as one native number, so
        // storing the number back gives the bytes on any byte order.
        unsigned char bytes[4];
        std::memcpy(bytes, &*gateway, sizeof bytes);
        char text4[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, bytes, text4, sizeof text4)) {
            std::string gatewayText = text4;
            if (std::find(gateways.begin(), gateways.end(), gatewayText) == gateways.end()) {
                gateways.push_back(gatewayText);
            }
        }
    }
    return gateways;
}

std::vector<std::string> ParseIpv6DefaultGateways(std::string_view text,
                                                  std::string_view interfaceName) {
    std::vector<std::string> gateways;
    for (std::string_view line : TextLines(text)) {
        std::vector<std::string_view> words = SplitWords(line, kLineBlanks);
        if (words.size() < 10 || words[9] != interfaceName)
            continue;
        // A default route has destination "::" with prefix length "00"; the interface name is word
        // 9.
        if (words[0].size() != 32 || words[0].find_first_not_of('0') != std::string_view::npos ||
            words[1] != "00") {
            continue;
        }
        // An all-zero next hop marks a route that has no gateway.
        if (words[4].find_first_not_of('0') == std::string_view::npos)
            continue;
        std::optional<std::string> nextHop = Ipv6Text(words[4]);
        if (nextHop && std::find(gateways.begin(), gateways.end(), *nextHop) == gateways.end()) {
            gateways.push_back(*nextHop);
        }
    }
    return gateways;
}
