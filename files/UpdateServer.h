#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Where the update check asks: a host and a port (0: the HTTP default, 80).
struct UpdateServer {
    std::string host;
    std::uint16_t port = 0;
};

// The maker's update server.
UpdateServer DefaultUpdateServer();

// Another server, given as "http://HOST[:PORT][/]" (staging servers, tests). HOST is a name, an
// IPv4 address or an IPv6 address in brackets. Nothing for any other text: only the host and
// port of the maker's server can be replaced, never the scheme or the object asked for.
std::optional<UpdateServer> ParseUpdateServerUrl(std::string_view url);
