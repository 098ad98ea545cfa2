#include <curl/curl.h>

#include <string>
#include <string_view>
#include <utility>

#include "platform/curl/CurlHandles.h"
#include "platform/curl/CurlLibrary.h"
#include "platform/curl/CurlRequest.h"
#include "platform/curl/CurlSession.h"
#include "platform/http/Http.h"

namespace http {

namespace {

constexpr char kScheme[] = "http";

// A server is only an address until a request is sent to it.
class CurlConnection final : public Connection {
public:
    CurlConnection(std::string agent, CurlUrl serverUrl)
        : userAgent(std::move(agent)), server(std::move(serverUrl)) {}

    Opened<Request> OpenRequest(
        std::string_view verb, std::string_view objectName,
        std::uint32_t /*flags: nothing is cached, connections are kept*/) override {
        CurlUrl url(curl_url_dup(server.get()));
        if (!url) {
            return {nullptr, kErrorOutOfMemory};
        }
        std::string path(objectName);
        if (!path.starts_with('/')) {
            path.insert(0, "/");
        }
        // Encoded on the way in, so that a blank or a line end cannot leave the request line.
        if (curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
            return {nullptr, kErrorInvalidUrl};
        }
        return CurlRequest::Open(userAgent, std::move(url), verb);
    }

private:
    std::string userAgent;
    CurlUrl server;
};

class CurlSession final : public Session {
public:
    explicit CurlSession(std::string agent) : userAgent(std::move(agent)) {}

    Opened<Connection> Connect(std::string_view host, std::uint16_t port) override {
        CurlUrl url(curl_url());
        if (!url) {
            return {nullptr, kErrorOutOfMemory};
        }
        // An address with colons is an IPv6 address, which a URL writes in brackets.
        std::string hostPart(host);
        if (hostPart.find(':') != std::string::npos && !hostPart.starts_with('[')) {
            hostPart = "[" + hostPart + "]";
        }
        // The library checks the host part, so no character of it can change the URL's other
        // parts.
        if (host.empty() || curl_url_set(url.get(), CURLUPART_SCHEME, kScheme, 0) != CURLUE_OK ||
            curl_url_set(url.get(), CURLUPART_HOST, hostPart.c_str(), 0) != CURLUE_OK) {
            return {nullptr, kErrorInvalidUrl};
        }
        if (port != kDefaultPort &&
            curl_url_set(url.get(), CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK) {
            return {nullptr, kErrorInvalidUrl};
        }
        return {std::make_unique<CurlConnection>(userAgent, std::move(url)), kOk};
    }

private:
    std::string userAgent;
};

}  // namespace

}  // namespace http

std::unique_ptr<http::Session> OpenCurlSession(std::string_view userAgent) {
    if (!StartCurl()) {
        return nullptr;
    }
    return std::make_unique<http::CurlSession>(std::string(userAgent));
}
