#include "files/UpdateServer.h"

#include <algorithm>

#include "base/NumberText.h"
#include "base/TextCompare.h"
#include "files/MakerAddresses.h"

namespace {

constexpr std::string_view kHttpScheme = "http://";

bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool IsIpv6Character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    std::optional<unsigned> value = ParseNumber<unsigned>(text);
    // Port 0 is refused because UpdateServer uses 0 for the HTTP default: "8080" gives 8080, while
    // "0" and "70000" give nothing.
    if (!value || *value == 0 || *value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*value);
}

}  // namespace

UpdateServer DefaultUpdateServer() {
    return UpdateServer{maker_address::kUpdateServerHost, 0};
}

std::optional<UpdateServer> ParseUpdateServerUrl(std::string_view url) {
    if (!StartsWithIgnoringAsciiCase(url, kHttpScheme)) {
        return std::nullopt;
    }
    std::string_view rest = url.substr(kHttpScheme.size());
    if (rest.ends_with('/')) {
        rest.remove_suffix(1);
    }
    UpdateServer server;
    std::string_view afterHost;
    if (rest.starts_with('[')) {
        std::size_t close = rest.find(']');
        // close == 1 is "[]", an empty address; each character between the brackets must be a hex
        // digit, a colon or a dot.
        if (close == std::string_view::npos || close == 1 ||
            !std::all_of(rest.begin() + 1, rest.begin() + close, IsIpv6Character)) {
            return std::nullopt;
        }
        server.host = rest.substr(1, close - 1);
        afterHost = rest.substr(close + 1);
    } else {
        // Without brackets the first colon ends the host. A path such as "/x" stays inside the
        // host and fails the character check, so no object name can be given.
        std::size_t end = rest.find(':');
        std::string_view host = rest.substr(0, end);
        if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostCharacter)) {
            return std::nullopt;
        }
        server.host = host;
        afterHost = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    if (!afterHost.empty()) {
        std::optional<std::uint16_t> port =
            afterHost.starts_with(':') ? ParsePort(afterHost.substr(1)) : std::nullopt;
        if (!port) {
            return std::nullopt;
        }
        server.port = *port;
    }
    return server;
}
