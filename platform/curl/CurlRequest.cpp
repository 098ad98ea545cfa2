/*
 * Runs one HTTP request per object on its own pair of easy and multi handles, called in the order
 * Open, any AddRequestHeaders and SetDeadline, SendRequest, then QueryStatusCode and Read. Headers
 * and the deadline are only collected until SendRequest. Configure turns them into libcurl options
 * at that point, and the sent flag refuses later changes. SendRequest and Read both drive the
 * transfer through Advance, while Receive, libcurl's write callback, appends body bytes to
 * `received` for Read to take.
 */
#include "platform/curl/CurlRequest.h"

#include <algorithm>
#include <cstring>

#include "base/CallbackGuard.h"
#include "base/TextCompare.h"
#include "base/TextTrim.h"
#include "platform/curl/CurlErrors.h"

namespace http {

namespace {

constexpr long kConnectTimeoutSeconds = 60;
// Sending or receiving fails once less than 1 byte a second moved for 30 seconds.
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 30;
// The longest one Advance waits for the connection to have something to do.
constexpr int kWaitMilliseconds = 1000;
// Redirects followed before the transfer fails.
constexpr long kMaxRedirects = 10;

// The text before the first colon, trimmed; a line with no colon is returned whole, trimmed.
std::string_view HeaderName(std::string_view line) {
    return TrimBlanks(line.substr(0, line.find(':')));
}

// Returns true on CURLE_OK, so options can be chained with && and stop at the first one refused.
template <typename Value>
bool Set(CURL* easy, CURLoption option, Value value) {
    return curl_easy_setopt(easy, option, value) == CURLE_OK;
}

}  // namespace

CurlRequest::CurlRequest(CurlEasy easyHandle, CurlMulti multiHandle, CurlUrl requestUrl,
                         std::string requestVerb)
    : easy(std::move(easyHandle)),
      multi(std::move(multiHandle)),
      url(std::move(requestUrl)),
      verb(std::move(requestVerb)) {}

CurlRequest::~CurlRequest() {
    // The transfer must leave the multi handle before either handle is released.
    if (sent) {
        // sent is set only after curl_multi_add_handle succeeded, so only a handle that was added
        // is removed.
        curl_multi_remove_handle(multi.get(), easy.get());
    }
}

Opened<Request> CurlRequest::Open(const std::string& userAgent, CurlUrl url,
                                  std::string_view verb) {
    Opened<Request> opened;
    // An empty verb, or one holding a blank or a line break, would break the request line, so it
    // is refused as a bad URL.
    if (verb.empty() || verb.find_first_of(" \t\r\n") != std::string_view::npos) {
        opened.error = kErrorInvalidUrl;
        return opened;
    }
    CurlEasy easy(curl_easy_init());
    CurlMulti multi(curl_multi_init());
    // A failure of either handle is taken as lack of memory, and whichever handle was made is
    // released on return.
    if (!easy || !multi) {
        opened.error = kErrorOutOfMemory;
        return opened;
    }
    // The user agent is copied by the library.
    if (!Set(easy.get(), CURLOPT_USERAGENT, userAgent.c_str())) {
        opened.error = kErrorInternal;
        return opened;
    }
    opened.handle.reset(
        new CurlRequest(std::move(easy), std::move(multi), std::move(url), std::string(verb)));
    return opened;
}

bool CurlRequest::AddRequestHeaders(std::string_view header, std::uint32_t modifiers) {
    // A line break may end the header, as the callers of the Windows call write them, but
    // nothing may come after one.
    header = TrimBlanksEnd(header);
    // Trailing blanks and line ends were trimmed just before, so "X-A: 1\r\n" passes but "X-A:
    // 1\r\nX-B: 2" is refused.
    if (header.find_first_of("\r\n") != std::string_view::npos) {
        return false;
    }
    header = TrimBlanks(header);
    std::size_t colon = header.find(':');
    // Refused after the send, when there is no colon, or when the name is empty, as in ": v".
    if (sent || colon == std::string_view::npos || HeaderName(header).empty()) {
        return false;
    }
    std::string_view name = HeaderName(header);
    std::string_view value = TrimBlanks(header.substr(colon + 1));
    // The line is stored normalised, so "  x-a :  1 " becomes "x-a: 1".
    std::string line = std::string(name) + ": " + std::string(value);
    // Without the replace flag the line is added even when the name is already present.
    if ((modifiers & kAddHeaderReplace) == 0) {
        headerLines.push_back(line);
        return true;
    }
    // With the flag, the first line of that name, compared ignoring ASCII case, is replaced. An
    // empty value removes that line, and removing a name that is absent does nothing but still
    // succeeds.
    auto existing = std::find_if(headerLines.begin(), headerLines.end(), [&](const auto& kept) {
        return EqualsIgnoringAsciiCase(HeaderName(kept), name);
    });
    if (existing == headerLines.end()) {
        if (!value.empty()) {
            headerLines.push_back(line);
        }
    } else if (value.empty()) {
        headerLines.erase(existing);
    } else {
        *existing = line;
    }
    return true;
}

bool CurlRequest::SetDeadline(std::chrono::milliseconds total) {
    // Allowed only before the send; durations below kNoDeadline are refused.
    if (sent || total < kNoDeadline) {
        return false;
    }
    deadline = total;
    return true;
}

bool CurlRequest::Configure(std::string_view body, std::uint32_t& error) {
    CURL* handle = easy.get();
    // The library sends "Expect: 100-continue" before larger bodies; Windows never does, and
    // servers that do not know it would make every such request wait.
    bool expectGiven = std::any_of(headerLines.begin(), headerLines.end(), [](const auto& line) {
        return EqualsIgnoringAsciiCase(HeaderName(line), "Expect");
    });
    // Works on a copy, so headerLines stays as the caller set it. An "Expect:" line with no value
    // makes libcurl leave that header out.
    std::vector<std::string> lines = headerLines;
    if (!expectGiven) {
        lines.push_back("Expect:");
    }
    for (const std::string& line : lines) {
        if (!headerList.Append(line.c_str())) {
            error = kErrorOutOfMemory;
            return false;
        }
    }

    // Only HTTP 1.1, and only http and https, for redirects too.
    bool configured = Set(handle, CURLOPT_CURLU, url.get()) && Set(handle, CURLOPT_NOSIGNAL, 1L) &&
                      Set(handle, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) &&
                      Set(handle, CURLOPT_PROTOCOLS_STR, "http,https") &&
                      Set(handle, CURLOPT_FOLLOWLOCATION, 1L) &&
                      Set(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") &&
                      Set(handle, CURLOPT_MAXREDIRS, kMaxRedirects) &&
                      Set(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds) &&
                      Set(handle, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond) &&
                      Set(handle, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds) &&
                      // 0 is no deadline for the library too.
                      Set(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(deadline.count())) &&
                      Set(handle, CURLOPT_HTTPHEADER, headerList.Get()) &&
                      Set(handle, CURLOPT_WRITEFUNCTION, &CurlRequest::Receive) &&
                      Set(handle, CURLOPT_WRITEDATA, static_cast<void*>(this));
    // A GET with a body is refused as an internal error rather than sent. Any other verb sends the
    // body as POST, and a verb other than POST, such as PUT, replaces the method name.
    if (configured && verb == "GET") {
        configured = body.empty() && Set(handle, CURLOPT_HTTPGET, 1L);
    } else if (configured) {
        // The body may hold NUL bytes: its length is given, and the library keeps a copy.
        configured =
            Set(handle, CURLOPT_POST, 1L) &&
            Set(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())) &&
            Set(handle, CURLOPT_COPYPOSTFIELDS, body.data()) &&
            (verb == "POST" || Set(handle, CURLOPT_CUSTOMREQUEST, verb.c_str()));
    }
    if (!configured) {
        error = kErrorInternal;
    }
    return configured;
}

bool CurlRequest::SendRequest(std::string_view body, std::uint32_t& error) {
    error = kOk;
    if (sent) {
        error = kErrorIncorrectHandleState;
        return false;
    }
    if (!Configure(body, error)) {
        return false;
    }
    if (curl_multi_add_handle(multi.get(), easy.get()) != CURLM_OK) {
        error = kErrorInternal;
        return false;
    }
    // sent is set before the waiting starts, so the destructor removes the handle even if a wait
    // fails.
    sent = true;
    // The answer's headers are in once its body starts or the transfer ends; the headers of
    // redirects and of interim answers come before.
    while (!finished && received.empty()) {
        if (!Advance(error)) {
            return false;
        }
    }
    // A transfer that failed after some body had arrived still succeeds here; Read reports the
    // failure once the kept bytes are used up.
    if (finished && result != CURLE_OK && received.empty()) {
        error = TransferError();
        return false;
    }
    return true;
}

bool CurlRequest::QueryStatusCode(std::uint32_t& status) {
    // A code of 0 means no status line has come in yet.
    long code = 0;
    if (!sent || curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &code) != CURLE_OK ||
        code <= 0) {
        return false;
    }
    status = static_cast<std::uint32_t>(code);
    return true;
}

bool CurlRequest::Read(char* buffer, std::size_t size, std::size_t& read, std::uint32_t& error) {
    read = 0;
    error = kOk;
    if (!sent) {
        error = kErrorIncorrectHandleState;
        return false;
    }
    // Like the Windows call, a read waits until the buffer is full or the body has ended.
    while (!finished && received.size() < size) {
        if (!Advance(error)) {
            return false;
        }
    }
    // The loop above ends short only once the transfer has finished, so a short read with CURLE_OK
    // is the end of the body. Example: with 40 bytes left and a 100-byte buffer, read becomes 40,
    // and the next Read gives 0.
    if (received.size() < size && result != CURLE_OK) {
        error = TransferError();
        return false;
    }
    read = std::min(size, received.size());
    std::memcpy(buffer, received.data(), read);
    received.erase(0, read);
    return true;
}

bool CurlRequest::Advance(std::uint32_t& error) {
    int running = 0;
    // Runs whatever the connection allows right now, without blocking.
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
        error = kErrorInternal;
        return false;
    }
    int queued = 0;
    // Every queued message is read, so the done message for this easy handle is not left behind.
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy.get()) {
            finished = true;
            result = message->data.result;
        }
    }
    // Waits up to kWaitMilliseconds for activity, and only while the transfer is still running.
    if (!finished &&
        curl_multi_poll(multi.get(), nullptr, 0, kWaitMilliseconds, nullptr) != CURLM_OK) {
        error = kErrorInternal;
        return false;
    }
    return true;
}

std::uint32_t CurlRequest::TransferError() const {
    // A write-callback failure takes precedence over the libcurl code it caused.
    return receiveFailed ? kErrorOutOfMemory : ErrorFromCurl(result);
}

std::size_t CurlRequest::Receive(char* data, std::size_t size, std::size_t count,
                                 void* request) noexcept {
    auto* self = static_cast<CurlRequest*>(request);
    // The full byte count is returned when the bytes are appended. CURL_WRITEFUNC_ERROR, the
    // failure value handed to GuardCallback together with receiveFailed, makes libcurl stop the
    // transfer.
    return GuardCallback(self->receiveFailed, std::size_t{CURL_WRITEFUNC_ERROR}, [&] {
        self->received.append(data, size * count);
        return size * count;
    });
}

}  // namespace http
