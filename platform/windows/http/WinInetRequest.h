#pragma once

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/http/Http.h"
#include "platform/windows/http/InternetHandle.h"

namespace http {

// A request of the internet functions in their blocking form. Before each call that waits,
// its time-outs are cut to what is left of the deadline; sending fails with kErrorTimeout when
// the answer's head came only after the deadline, and the body is read in the pieces that have
// arrived, so that a body trickling in is given up at its next piece after the deadline. (A
// blocking call of the system cannot be ended early from this thread: a head trickling in holds
// the sending until it is whole.)
class WinInetRequest final : public Request {
public:
    // `connection` is kept open for as long as the request is.
    WinInetRequest(InternetHandle requestHandle, SharedInternetHandle connection);

    bool AddRequestHeaders(std::string_view header, std::uint32_t modifiers) override;
    bool SetDeadline(std::chrono::milliseconds deadline) override;
    bool SendRequest(std::string_view body, std::uint32_t& error) override;
    bool QueryStatusCode(std::uint32_t& status) override;
    bool Read(char* buffer, std::size_t size, std::size_t& read, std::uint32_t& error) override;

private:
    using Clock = std::chrono::steady_clock;

    bool Expired() const;
    // Sets the connect, send and receive time-outs for the next call that waits.
    void LimitTimeouts();
    // Why the last internet call failed, as the layer says it.
    std::uint32_t LastFailure() const;
    // The number the answer's Content-Length gives, when it gives one.
    std::optional<std::uint64_t> ContentLength();

    SharedInternetHandle connectionKept;
    InternetHandle request;
    std::chrono::milliseconds deadline = kNoDeadline;
    Clock::time_point sentAt;
    bool sent = false;
    bool bodyEnded = false;
    std::uint64_t bodyRead = 0;
};

}  // namespace http
