#include "platform/curl/SmtpUrl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(SmtpUrlTest, AcceptsOnlySmtpUrlsWithAHostAndNoCredentials) {
    const struct {
        const char* url;
        bool accepted;
        bool implicitTls;
        const char* host;
        bool loopback;
    } cases[] = {
        {"smtp://mail.example.com", true, false, "mail.example.com", false},
        {"smtp://mail.example.com:587", true, false, "mail.example.com", false},
        {"smtp://mail.example.com:587/client.example.com", true, false, "mail.example.com", false},
        {"smtps://mail.example.com:465", true, true, "mail.example.com", false},
        {"SMTP://Mail.Example.com", true, false, "Mail.Example.com", false},
        {"smtp://127.0.0.1:2525", true, false, "127.0.0.1", true},
        {"smtp://127.1.2.3", true, false, "127.1.2.3", true},
        {"smtp://localhost", true, false, "localhost", true},
        {"smtp://[::1]:25", true, false, "::1", true},
        {"smtp://10.0.0.1", true, false, "10.0.0.1", false},
        {"smtp://127.example.com", true, false, "127.example.com", false},
        {"smtp://[2001:db8::1]", true, false, "2001:db8::1", false},
        {"http://mail.example.com", false, false, "", false},
        {"imap://mail.example.com", false, false, "", false},
        {"mail.example.com:25", false, false, "", false},
        {"smtp://", false, false, "", false},
        {"smtp://ann@mail.example.com", false, false, "", false},
        {"smtp://ann:secret@mail.example.com", false, false, "", false},
        {"smtp://:secret@mail.example.com", false, false, "", false},
        {"smtp://mail.example.com:99999", false, false, "", false},
        {"", false, false, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::optional<SmtpServer> server = ParseSmtpUrl(c.url);
        ASSERT_EQ(server.has_value(), c.accepted);
        if (server) {
            EXPECT_EQ(server->implicitTls, c.implicitTls);
            EXPECT_EQ(server->host, c.host);
            EXPECT_EQ(server->loopback, c.loopback);
        }
    }
}

}  // namespace
