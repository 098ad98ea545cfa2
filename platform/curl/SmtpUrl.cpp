/*
 * Reduces a submission URL to an SmtpServer with libcurl's URL parser. ParseSmtpUrl loads the text
 * into a CURLU handle and reads its parts through UrlPart. It accepts only smtp or smtps with a
 * non-empty host and no user, password or options, then strips IPv6 brackets and marks loopback
 * hosts.
 */
#include "platform/curl/SmtpUrl.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct PartDeleter {
    void operator()(char* part) const { curl_free(part); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// The part of `url`, or nothing when it has none.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart which) {
    char* raw = nullptr;
    // A part the URL lacks makes curl_url_get fail, so a missing part and a failed call both give
    // nothing.
    if (curl_url_get(url, which, &raw, 0) != CURLUE_OK || !raw) {
        return std::nullopt;
    }
    std::unique_ptr<char, PartDeleter> part(raw);
    return std::string(part.get());
}

bool IsLoopback(const std::string& host) {
    if (host == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace

std::optional<SmtpServer> ParseSmtpUrl(std::string_view text) {
    UrlHandle url(curl_url());
    if (!url) {
        return std::nullopt;
    }
    // curl_url_set takes a NUL-terminated string, which a string_view need not be.
    std::string copy(text);
    if (curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    std::optional<std::string> scheme = UrlPart(url.get(), CURLUPART_SCHEME);
    std::optional<std::string> host = UrlPart(url.get(), CURLUPART_HOST);
    if (!scheme || (*scheme != "smtp" && *scheme != "smtps") || !host || host->empty() ||
        UrlPart(url.get(), CURLUPART_USER) || UrlPart(url.get(), CURLUPART_PASSWORD) ||
        UrlPart(url.get(), CURLUPART_OPTIONS)) {
        return std::nullopt;
    }
    SmtpServer server;
    server.implicitTls = *scheme == "smtps";
    server.host = *host;
    // libcurl gives an IPv6 host as "[::1]"; the brackets are removed so that IsLoopback and
    // SmtpServer see ::1.
    if (server.host.size() > 2 && server.host.front() == '[' && server.host.back() == ']') {
        server.host = server.host.substr(1, server.host.size() - 2);
    }
    server.loopback = IsLoopback(server.host);
    return server;
}
