#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/curl/CurlHandles.h"
#include "platform/http/Http.h"

namespace http {

// A request run as one transfer of the library's multi interface, so that the answer's body is
// taken from the connection as it is read rather than all at once when the request is sent.
class CurlRequest final : public Request {
public:
    // `url` holds the server and the object; the request owns it.
    static Opened<Request> Open(const std::string& userAgent, CurlUrl url, std::string_view verb);
    ~CurlRequest() override;
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    bool AddRequestHeaders(std::string_view header, std::uint32_t modifiers) override;
    bool SetDeadline(std::chrono::milliseconds deadline) override;
    bool SendRequest(std::string_view body, std::uint32_t& error) override;
    bool QueryStatusCode(std::uint32_t& status) override;
    bool Read(char* buffer, std::size_t size, std::size_t& read, std::uint32_t& error) override;

private:
    CurlRequest(CurlEasy easyHandle, CurlMulti multiHandle, CurlUrl requestUrl,
                std::string requestVerb);

    bool Configure(std::string_view body, std::uint32_t& error);
    // Moves the transfer on once, waiting up to a second for the connection.
    bool Advance(std::uint32_t& error);
    // Why the ended transfer failed, as the Windows call would say.
    std::uint32_t TransferError() const;
    // The library's write callback: keeps the body's bytes for the reads.
    static std::size_t Receive(char* data, std::size_t size, std::size_t count,
                               void* request) noexcept;

    CurlEasy easy;
    CurlMulti multi;
    CurlUrl url;
    std::string verb;
    std::vector<std::string> headerLines;
    CurlList headerList;
    std::chrono::milliseconds deadline = kNoDeadline;
    bool sent = false;
    bool finished = false;
    CURLcode result = CURLE_OK;
    // Set when received bytes could not be kept, which stopped the transfer.
    bool receiveFailed = false;
    // Body bytes received and not yet read.
    std::string received;
};

}  // namespace http
