#pragma once

#include <windows.h>
#include <wininet.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/http/Http.h"
#include "platform/windows/http/InternetHandle.h"

namespace http {

// A request of the internet functions in their blocking form. Before each call that waits,
// its time-outs are cut to what is left of the deadline, and the body is read in the pieces that
// have arrived, so that a body trickling in is given up at its next piece after the deadline.
// The sending waits until the answer's head is whole, which a head trickling in can hold off
// for ever, and nothing ends it early: with a deadline it runs on a thread of its own, and at the
// deadline the request is given up (kErrorTimeout, and unusable afterwards) while that thread
// finishes alone, keeping the handles it uses open until then.
class WinInetRequest final : public Request {
public:
    // `connection` and `session` are kept open for as long as the request is.
    WinInetRequest(InternetHandle requestHandle, SharedInternetHandle connection,
                   SharedInternetHandle session);

    bool AddRequestHeaders(std::string_view header, std::uint32_t modifiers) override;
    bool SetDeadline(std::chrono::milliseconds deadline) override;
    bool SendRequest(std::string_view body, std::uint32_t& error) override;
    bool QueryStatusCode(std::uint32_t& status) override;
    bool Read(char* buffer, std::size_t size, std::size_t& read, std::uint32_t& error) override;

private:
    using Clock = std::chrono::steady_clock;

    struct Sending;

    bool Expired() const;
    // Sends the request and waits for the answer's head, no longer than the deadline.
    bool SendWithinDeadline(std::string_view body, std::uint32_t& error);
    // Sets the connect, send and receive time-outs for the next call that waits.
    void LimitTimeouts();
    // Why the last internet call failed, as the layer says it.
    std::uint32_t LastFailure() const;
    // The number the answer's Content-Length gives, when it gives one.
    std::optional<std::uint64_t> ContentLength();

    // Closed in the reverse order: the request first.
    SharedInternetHandle sessionKept;
    SharedInternetHandle connectionKept;
    SharedInternetHandle request;
    std::chrono::milliseconds deadline = kNoDeadline;
    Clock::time_point sentAt;
    bool sent = false;
    // The deadline passed while the sending still waited: the handle is the sending thread's.
    bool givenUp = false;
    bool bodyEnded = false;
    std::uint64_t bodyRead = 0;
};

}  // namespace http
