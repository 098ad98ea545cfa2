#include "platform/windows/http/WinInetRequest.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "base/TextTrim.h"
#include "platform/windows/WideText.h"

namespace http {

namespace {

// The system's own defaults, set so that nothing else can have changed them.
constexpr std::chrono::milliseconds kConnectTimeout{60000};
constexpr std::chrono::milliseconds kStalledTimeout{30000};

static_assert(kAddHeaderAdd == HTTP_ADDREQ_FLAG_ADD &&
                  kAddHeaderReplace == HTTP_ADDREQ_FLAG_REPLACE,
              "the layer's header modifiers are the system's");

// A header line the system may be given: one line, with a name before its colon.
bool IsOneHeaderLine(std::string_view header) {
    std::size_t colon = header.find(':');
    return header.find_first_of("\r\n") == std::string_view::npos &&
           colon != std::string_view::npos && !TrimBlanks(header.substr(0, colon)).empty();
}

bool SetTimeout(HINTERNET handle, DWORD option, std::chrono::milliseconds timeout) {
    DWORD value = static_cast<DWORD>(timeout.count());
    return InternetSetOptionW(handle, option, &value, sizeof value) != FALSE;
}

}  // namespace

// One sending of the request, shared by the thread that sends and the request that waits for it,
// so that a request given up leaves the thread its handles and its copy of the body.
struct WinInetRequest::Sending {
    // Closed in the reverse order: the request first.
    SharedInternetHandle session;
    SharedInternetHandle connection;
    SharedInternetHandle request;
    std::string body;

    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bool succeeded = false;
    DWORD failure = ERROR_SUCCESS;

    void Run() {
        // The body may hold NUL bytes: its length is given.
        bool result = HttpSendRequestW(request->Get(), nullptr, 0, body.data(),
                                       static_cast<DWORD>(body.size())) != FALSE;
        DWORD code = result ? ERROR_SUCCESS : GetLastError();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        succeeded = result;
        failure = code;
        ended.notify_all();
    }
};

WinInetRequest::WinInetRequest(InternetHandle requestHandle, SharedInternetHandle connection,
                               SharedInternetHandle session)
    : sessionKept(std::move(session)),
      connectionKept(std::move(connection)),
      request(std::make_shared<InternetHandle>(std::move(requestHandle))) {}

bool WinInetRequest::AddRequestHeaders(std::string_view header, std::uint32_t modifiers) {
    // A line end may end the header, as callers write them, but nothing may come after one.
    header = TrimBlanks(header);
    if (sent || !IsOneHeaderLine(header)) {
        return false;
    }
    std::optional<std::wstring> wide = windows_text::ToWide(header);
    if (!wide) {
        return false;
    }
    bool replacing = (modifiers & kAddHeaderReplace) != 0;
    bool removing = replacing && TrimBlanks(header.substr(header.find(':') + 1)).empty();
    // Replacing adds the header when there is none; removing one that is not there is done.
    DWORD flags = replacing && !removing ? HTTP_ADDREQ_FLAG_REPLACE | HTTP_ADDREQ_FLAG_ADD
                  : replacing            ? HTTP_ADDREQ_FLAG_REPLACE
                                         : HTTP_ADDREQ_FLAG_ADD;
    if (HttpAddRequestHeadersW(request->Get(), wide->c_str(), static_cast<DWORD>(wide->size()),
                               flags)) {
        return true;
    }
    return removing && GetLastError() == ERROR_HTTP_HEADER_NOT_FOUND;
}

bool WinInetRequest::SetDeadline(std::chrono::milliseconds total) {
    if (sent || total < kNoDeadline) {
        return false;
    }
    deadline = total;
    return true;
}

bool WinInetRequest::Expired() const {
    return deadline != kNoDeadline && Clock::now() - sentAt >= deadline;
}

void WinInetRequest::LimitTimeouts() {
    std::chrono::milliseconds left = std::chrono::milliseconds::max();
    if (deadline != kNoDeadline) {
        auto passed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sentAt);
        left = std::max(deadline - passed, std::chrono::milliseconds(1));
    }
    HINTERNET handle = request->Get();
    SetTimeout(handle, INTERNET_OPTION_CONNECT_TIMEOUT, std::min(kConnectTimeout, left));
    SetTimeout(handle, INTERNET_OPTION_SEND_TIMEOUT, std::min(kStalledTimeout, left));
    SetTimeout(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, std::min(kStalledTimeout, left));
}

std::uint32_t WinInetRequest::LastFailure() const {
    DWORD code = GetLastError();
    if (Expired()) {
        return kErrorTimeout;
    }
    return code == ERROR_SUCCESS ? kErrorInternal : static_cast<std::uint32_t>(code);
}

bool WinInetRequest::SendRequest(std::string_view body, std::uint32_t& error) {
    error = kOk;
    if (sent) {
        error = kErrorIncorrectHandleState;
        return false;
    }
    if (body.size() > MAXDWORD) {
        error = kErrorInternal;
        return false;
    }
    sent = true;
    sentAt = Clock::now();
    LimitTimeouts();
    if (!SendWithinDeadline(body, error)) {
        return false;
    }
    if (Expired()) {
        error = kErrorTimeout;
        return false;
    }
    // A server that closed the connection without a byte leaves no status, which is no answer
    // (Wine's internet functions take it for an empty one).
    std::uint32_t status = 0;
    if (!QueryStatusCode(status)) {
        error = kErrorInvalidServerResponse;
        return false;
    }
    return true;
}

bool WinInetRequest::SendWithinDeadline(std::string_view body, std::uint32_t& error) {
    auto sending = std::make_shared<Sending>();
    sending->session = sessionKept;
    sending->connection = connectionKept;
    sending->request = request;
    sending->body.assign(body);
    if (deadline == kNoDeadline) {
        sending->Run();
    } else {
        try {
            std::thread([sending] { sending->Run(); }).detach();
        } catch (const std::system_error&) {
            sending->Run();
        }
    }
    std::unique_lock<std::mutex> lock(sending->mutex);
    if (!sending->ended.wait_until(lock, sentAt + deadline, [&] { return sending->done; })) {
        givenUp = true;
        error = kErrorTimeout;
        return false;
    }
    if (!sending->succeeded) {
        SetLastError(sending->failure);
        error = LastFailure();
        return false;
    }
    return true;
}

bool WinInetRequest::QueryStatusCode(std::uint32_t& status) {
    DWORD code = 0;
    DWORD size = sizeof code;
    if (!sent || givenUp ||
        !HttpQueryInfoW(request->Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code,
                        &size, nullptr) ||
        code == 0) {
        return false;
    }
    status = code;
    return true;
}

std::optional<std::uint64_t> WinInetRequest::ContentLength() {
    wchar_t text[32] = {};
    DWORD size = sizeof text - sizeof text[0];
    if (!HttpQueryInfoW(request->Get(), HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr)) {
        return std::nullopt;
    }
    std::uint64_t length = 0;
    std::wstring_view digits(text, size / sizeof text[0]);
    if (digits.empty()) {
        return std::nullopt;
    }
    for (wchar_t digit : digits) {
        if (digit < L'0' || digit > L'9' || length > (UINT64_MAX - 9) / 10) {
            return std::nullopt;
        }
        length = length * 10 + static_cast<std::uint64_t>(digit - L'0');
    }
    return length;
}

bool WinInetRequest::Read(char* buffer, std::size_t size, std::size_t& read, std::uint32_t& error) {
    read = 0;
    error = kOk;
    if (!sent || givenUp) {
        error = kErrorIncorrectHandleState;
        return false;
    }
    // A read waits until the buffer is full or the body has ended, as the system's own does;
    // the pieces that have arrived are taken one by one so that the deadline is seen between
    // them.
    std::size_t filled = 0;
    while (filled < size && !bodyEnded) {
        if (Expired()) {
            error = kErrorTimeout;
            return false;
        }
        LimitTimeouts();
        DWORD available = 0;
        if (!InternetQueryDataAvailable(request->Get(), &available, 0, 0)) {
            error = LastFailure();
            return false;
        }
        DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(
            {static_cast<std::size_t>(available), size - filled, std::size_t{MAXDWORD}}));
        DWORD got = 0;
        if (wanted > 0 && !InternetReadFile(request->Get(), buffer + filled, wanted, &got)) {
            error = LastFailure();
            return false;
        }
        if (got == 0) {
            bodyEnded = true;
            // A connection closed before the length the answer announced is a body cut short,
            // which the system passes on as an end.
            std::optional<std::uint64_t> announced = ContentLength();
            if (announced && bodyRead + filled < *announced) {
                error = kErrorConnectionAborted;
                return false;
            }
        }
        filled += got;
    }
    bodyRead += filled;
    read = filled;
    return true;
}

}  // namespace http
