#include "files/UpdateServer.h"

#include <gtest/gtest.h>

#include "files/MakerAddresses.h"

namespace {

TEST(UpdateServerTest, DefaultIsTheMakersServerOnTheHttpPort) {
    UpdateServer server = DefaultUpdateServer();
    EXPECT_EQ(server.host, maker_address::kUpdateServerHost);
    EXPECT_EQ(server.port, 0);
}

TEST(UpdateServerTest, UrlGivesHostAndPort) {
    struct Case {
        const char* url;
        bool valid;
        const char* host;
        std::uint16_t port;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"http://127.0.0.1:8080/", true, "127.0.0.1", 8080},
        {"HTTP://staging.example", true, "staging.example", 0},
        {"http://[::1]:81", true, "::1", 81},
        {"http://host_name-2.example:65535", true, "host_name-2.example", 65535},
        {"", false, "", 0},
        {"127.0.0.1:8080", false, "", 0},
        {"https://staging.example", false, "", 0},
        {"ftp://staging.example", false, "", 0},
        {"http://", false, "", 0},
        {"http://:8080", false, "", 0},
        {"http://host:", false, "", 0},
        {"http://host:0", false, "", 0},
        {"http://host:65536", false, "", 0},
        {"http://host:80x", false, "", 0},
        {"http://host/other.aspx", false, "", 0},
        {"http://user@host", false, "", 0},
        {"http://host name", false, "", 0},
        {"http://[::1", false, "", 0},
        {"http://[]", false, "", 0},
        {"http://[::1]x", false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<UpdateServer> server = ParseUpdateServerUrl(c.url);
        ASSERT_EQ(server.has_value(), c.valid);
        if (server) {
            EXPECT_EQ(server->host, c.host);
            EXPECT_EQ(server->port, c.port);
        }
    }
}

}  // namespace
