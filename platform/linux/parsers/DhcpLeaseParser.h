#pragma once

#include <optional>
#include <string>
#include <string_view>

// The address of the server that gave an interface its lease, from the lease files the DHCP
// clients keep. None when the text names no server.

// dhclient's leases file ("option dhcp-server-identifier 192.0.2.1;" in each lease block); the
// last lease in the file is the current one.
std::optional<std::string> FindDhclientServer(std::string_view leases);
// systemd-networkd's /run/systemd/netif/leases/<ifindex> ("SERVER_ADDRESS=192.0.2.1").
std::optional<std::string> FindNetworkdServer(std::string_view lease);
// What `nmcli -g DHCP4.OPTION device show <interface>` prints: the options NetworkManager's
// client got ("dhcp_server_identifier = 192.0.2.1"), separated by " | ".
std::optional<std::string> FindNmcliServer(std::string_view output);
