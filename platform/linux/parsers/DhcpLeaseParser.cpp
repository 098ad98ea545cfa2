/*
 * Pulls the DHCP server address out of three text forms: dhclient lease files, systemd-networkd
 * lease files and nmcli output. Each form trims blanks and gives none for an empty value.
 */
#include "platform/linux/parsers/DhcpLeaseParser.h"

#include <vector>

#include "base/TextSplit.h"
#include "base/TextTrim.h"

namespace {

std::optional<std::string> NonEmpty(std::string_view value) {
    if (value.empty()) {
        return std::nullopt;
    }
    return std::string(value);
}

}  // namespace

std::optional<std::string> FindDhclientServer(std::string_view leases) {
    constexpr std::string_view kOption = "option dhcp-server-identifier ";
    std::optional<std::string> server;
    for (std::string_view line : TextLines(leases)) {
        line = TrimBlanks(line);
        if (!line.starts_with(kOption))
            continue;
        std::string_view value = line.substr(kOption.size());
        value = TrimBlanks(value.substr(0, value.find(';')));
        if (std::optional<std::string> found = NonEmpty(value)) {
            server = found;
        }
    }
    return server;
}

std::optional<std::string> FindNetworkdServer(std::string_view lease) {
    constexpr std::string_view kKey = "SERVER_ADDRESS=";
    for (std::string_view line : TextLines(lease)) {
        line = TrimBlanks(line);
        if (line.starts_with(kKey)) {
            // The first SERVER_ADDRESS line decides, even when its value is empty.
            return NonEmpty(TrimBlanks(line.substr(kKey.size())));
        }
    }
    return std::nullopt;
}

std::optional<std::string> FindNmcliServer(std::string_view output) {
    constexpr std::string_view kOption = "dhcp_server_identifier";
    for (std::string_view line : TextLines(output)) {
        while (!line.empty()) {
            std::size_t bar = line.find(" | ");
            std::string_view option = TrimBlanks(line.substr(0, bar));
            // Skips the three-character separator; the last option on a line has none after it.
            line = bar == std::string_view::npos ? std::string_view{} : line.substr(bar + 3);
            std::size_t equals = option.find('=');
            if (equals != std::string_view::npos &&
                TrimBlanks(option.substr(0, equals)) == kOption) {
                return NonEmpty(TrimBlanks(option.substr(equals + 1)));
            }
        }
    }
    return std::nullopt;
}
