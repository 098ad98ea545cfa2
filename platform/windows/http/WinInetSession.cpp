#include <windows.h>
#include <wininet.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/http/Http.h"
#include "platform/windows/WideText.h"
#include "platform/windows/http/InternetHandle.h"
#include "platform/windows/http/WinInetRequest.h"

namespace http {

namespace {

static_assert(kFlagReload == INTERNET_FLAG_RELOAD &&
                  kFlagNoCacheWrite == INTERNET_FLAG_NO_CACHE_WRITE &&
                  kFlagKeepConnection == INTERNET_FLAG_KEEP_CONNECTION,
              "the layer's request flags are the system's");

SharedInternetHandle Shared(InternetHandle handle) {
    return std::make_shared<InternetHandle>(std::move(handle));
}

std::uint32_t LastError() {
    DWORD code = GetLastError();
    return code == ERROR_SUCCESS ? kErrorInternal : static_cast<std::uint32_t>(code);
}

// A host name, an IPv4 address or an IPv6 address (bare or in brackets): nothing that could
// carry a user, a path or a port of its own into the request.
bool IsHost(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    bool bracketed = host.front() == '[' && host.back() == ']' && host.size() > 2;
    if (bracketed) {
        host = host.substr(1, host.size() - 2);
    }
    bool hasColon = host.find(':') != std::string_view::npos;
    for (char c : host) {
        bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == ':';
        if (!allowed) {
            return false;
        }
    }
    return !bracketed || hasColon;
}

// The object's path as a request line holds it: a leading slash, and every byte a path cannot
// hold as is percent-encoded, so that no blank or line end can leave the request line.
std::string RequestPath(std::string_view objectName) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string path = objectName.starts_with('/') ? "" : "/";
    for (char c : objectName) {
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            path += '%';
            path += kHex[byte >> 4];
            path += kHex[byte & 0xF];
        } else {
            path += c;
        }
    }
    return path;
}

class WinInetConnection final : public Connection {
public:
    WinInetConnection(InternetHandle connectionHandle, SharedInternetHandle session)
        : sessionKept(std::move(session)), connection(Shared(std::move(connectionHandle))) {}

    Opened<Request> OpenRequest(std::string_view verb, std::string_view objectName,
                                std::uint32_t flags) override {
        if (verb.empty() || verb.find_first_of(" \t\r\n") != std::string_view::npos) {
            return {nullptr, kErrorInvalidUrl};
        }
        std::optional<std::wstring> wideVerb = windows_text::ToWide(verb);
        std::optional<std::wstring> widePath = windows_text::ToWide(RequestPath(objectName));
        if (!wideVerb || !widePath) {
            return {nullptr, kErrorInvalidUrl};
        }
        // No version (HTTP/1.1), no referrer, no accepted types.
        InternetHandle request(HttpOpenRequestW(connection->Get(), wideVerb->c_str(),
                                                widePath->c_str(), nullptr, nullptr, nullptr, flags,
                                                0));
        if (!request) {
            return {nullptr, LastError()};
        }
        return {std::make_unique<WinInetRequest>(std::move(request), connection, sessionKept), kOk};
    }

private:
    SharedInternetHandle sessionKept;
    SharedInternetHandle connection;
};

class WinInetSession final : public Session {
public:
    explicit WinInetSession(InternetHandle sessionHandle)
        : session(Shared(std::move(sessionHandle))) {}

    Opened<Connection> Connect(std::string_view host, std::uint16_t port) override {
        std::optional<std::wstring> wideHost = windows_text::ToWide(host);
        if (!IsHost(host) || !wideHost) {
            return {nullptr, kErrorInvalidUrl};
        }
        INTERNET_PORT serverPort = port == kDefaultPort ? INTERNET_DEFAULT_HTTP_PORT : port;
        // Nothing is sent yet: the system connects when a request is sent.
        InternetHandle connection(InternetConnectW(session->Get(), wideHost->c_str(), serverPort,
                                                   nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
        if (!connection) {
            return {nullptr, LastError()};
        }
        return {std::make_unique<WinInetConnection>(std::move(connection), session), kOk};
    }

private:
    SharedInternetHandle session;
};

}  // namespace

std::unique_ptr<Session> OpenSession(std::string_view userAgent) {
    std::optional<std::wstring> agent = windows_text::ToWide(userAgent);
    if (!agent) {
        return nullptr;
    }
    // The proxy the user set up for the system, as every other program of the machine uses.
    InternetHandle session(
        InternetOpenW(agent->c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) {
        return nullptr;
    }
    return std::make_unique<WinInetSession>(std::move(session));
}

}  // namespace http
