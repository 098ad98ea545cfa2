#pragma once

#include <optional>
#include <string>
#include <string_view>

// Where a profile's submission URL leads.
struct SmtpServer {
    bool implicitTls = false;  // smtps://: TLS from the first byte
    std::string host;          // an IPv6 address without its brackets
    bool loopback = false;     // this machine: localhost, 127.0.0.0/8 or ::1
};

// The server of an smtp:// or smtps:// URL with a host; nothing for any other URL, and for one
// that carries a user name or password (logins come from the profile and ~/.netrc only).
std::optional<SmtpServer> ParseSmtpUrl(std::string_view url);
