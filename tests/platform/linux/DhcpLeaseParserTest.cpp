/*
 * Runs three lease readers over one table of cases, each pairing a reader with its input and the
 * server it must return, or nullopt. The readers cover dhclient lease blocks, networkd lease files
 * and nmcli's option list, whose "key = value" pairs are split by " | ".
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/linux/parsers/DhcpLeaseParser.h"

namespace {

// One row: a label for failures, the reader to call, its input and the expected server.
struct Case {
    const char* what;
    std::function<std::optional<std::string>(std::string_view)> find;
    std::string_view text;
    std::optional<std::string> server;
};

TEST(DhcpLeaseParserTest, FindsTheServerOfTheCurrentLease) {
    // For dhclient the last lease wins, but a later lease without the option keeps the earlier
    // server, and only the exact option name counts. A networkd key with an empty value means no
    // server.
    const Case cases[] = {
        {"dhclient: the last lease is current", FindDhclientServer,
         "lease {\n  interface \"eth0\";\n  option dhcp-server-identifier 192.168.1.1;\n}\n"
         "lease {\n  interface \"eth0\";\n  option dhcp-server-identifier 192.168.1.254;\n}\n",
         "192.168.1.254"},
        {"dhclient: a lease without the option keeps the earlier server", FindDhclientServer,
         "lease {\n  option dhcp-server-identifier 10.0.0.1;\n}\nlease {\n  renew 4;\n}\n",
         "10.0.0.1"},
        {"dhclient: similar options are not it", FindDhclientServer,
         "lease {\n  option dhcp-server-identifier-x 1.2.3.4;\n  option routers 10.0.0.1;\n}\n",
         std::nullopt},
        {"dhclient: empty", FindDhclientServer, "", std::nullopt},
        {"networkd", FindNetworkdServer,
         "# This is private data. Do not parse.\nADDRESS=192.0.2.2\nSERVER_ADDRESS=192.0.2.1\n",
         "192.0.2.1"},
        {"networkd: empty value", FindNetworkdServer, "SERVER_ADDRESS=\n", std::nullopt},
        {"networkd: none", FindNetworkdServer, "ADDRESS=192.0.2.2\n", std::nullopt},
        {"nmcli: among the options", FindNmcliServer,
         "broadcast_address = 192.168.1.255 | dhcp_lease_time = 86400 | "
         "dhcp_server_identifier = 192.168.1.1 | domain_name_servers = 192.168.1.1\n",
         "192.168.1.1"},
        {"nmcli: last option", FindNmcliServer,
         "routers = 10.0.0.1 | dhcp_server_identifier = 10.0.0.2", "10.0.0.2"},
        {"nmcli: not using DHCP", FindNmcliServer, "\n", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.find(c.text), c.server) << c.what;
    }
}

}  // namespace
