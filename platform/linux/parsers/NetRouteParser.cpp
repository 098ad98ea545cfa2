#include "platform/linux/parsers/NetRouteParser.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint32_t kRouteGateway = 0x2;  // RTF_GATEWAY

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    while (true) {
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t\r", start);
        words.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        line.remove_prefix(end);
    }
    return words;
}

template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        visit(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
}

std::optional<std::uint32_t> Hex32(std::string_view word) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
    if (error != std::errc() || end != word.data() + word.size() || word.empty()) {
        return std::nullopt;
    }
    return value;
}

// 32 hexadecimal digits in network byte order, as IPv6 address text.
std::optional<std::string> Ipv6Text(std::string_view word) {
    if (word.size() != 32) {
        return std::nullopt;
    }
    unsigned char bytes[16];
    for (std::size_t i = 0; i < 16; ++i) {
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
    ForEachLine(text, [&](std::string_view line) {
        std::vector<std::string_view> words = Words(line);
        if (words.size() < 8 || words[0] != interfaceName)
            return;
        std::optional<std::uint32_t> destination = Hex32(words[1]);
        std::optional<std::uint32_t> gateway = Hex32(words[2]);
        std::optional<std::uint32_t> flags = Hex32(words[3]);
        std::optional<std::uint32_t> mask = Hex32(words[7]);
        if (!destination || !gateway || !flags || !mask)
            return;
        if (*destination != 0 || *mask != 0 || (*flags & kRouteGateway) == 0)
            return;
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
    });
    return gateways;
}

std::vector<std::string> ParseIpv6DefaultGateways(std::string_view text,
                                                  std::string_view interfaceName) {
    std::vector<std::string> gateways;
    ForEachLine(text, [&](std::string_view line) {
        std::vector<std::string_view> words = Words(line);
        if (words.size() < 10 || words[9] != interfaceName)
            return;
        if (words[0].size() != 32 || words[0].find_first_not_of('0') != std::string_view::npos ||
            words[1] != "00") {
            return;
        }
        if (words[4].find_first_not_of('0') == std::string_view::npos)
            return;
        std::optional<std::string> nextHop = Ipv6Text(words[4]);
        if (nextHop && std::find(gateways.begin(), gateways.end(), *nextHop) == gateways.end()) {
            gateways.push_back(*nextHop);
        }
    });
    return gateways;
}
