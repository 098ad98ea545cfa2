#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

// The client side of HTTP, shaped after the Windows internet functions: a session, a connection
// to one server, and requests on that connection. Calls block until they are done and throw
// nothing. The time-outs are the Windows defaults, so that a dead server cannot hold a caller
// for ever: 60 s to connect, and 30 s in which sending or receiving makes no progress. A server
// that keeps trickling a few bytes passes those; a request's deadline (SetDeadline) bounds the
// whole exchange.
namespace http {

// Result codes, with the numbers Windows gives them ("..." stands for ERROR_INTERNET).
inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kErrorOutOfMemory = 8;               // ERROR_NOT_ENOUGH_MEMORY
inline constexpr std::uint32_t kErrorTimeout = 12002;               // ERROR_INTERNET_TIMEOUT
inline constexpr std::uint32_t kErrorInternal = 12004;              // ERROR_INTERNET_INTERNAL_ERROR
inline constexpr std::uint32_t kErrorInvalidUrl = 12005;            // ERROR_INTERNET_INVALID_URL
inline constexpr std::uint32_t kErrorNameNotResolved = 12007;       // ..._NAME_NOT_RESOLVED
inline constexpr std::uint32_t kErrorIncorrectHandleState = 12019;  // ..._INCORRECT_HANDLE_STATE
inline constexpr std::uint32_t kErrorCannotConnect = 12029;         // ..._CANNOT_CONNECT
inline constexpr std::uint32_t kErrorConnectionAborted = 12030;     // ..._CONNECTION_ABORTED
inline constexpr std::uint32_t kErrorConnectionReset = 12031;       // ..._CONNECTION_RESET
// ERROR_HTTP_INVALID_SERVER_RESPONSE, ERROR_HTTP_REDIRECT_FAILED
inline constexpr std::uint32_t kErrorInvalidServerResponse = 12152;
inline constexpr std::uint32_t kErrorRedirectFailed = 12156;
inline constexpr std::uint32_t kErrorSecureChannel = 12157;  // ..._SECURITY_CHANNEL_ERROR

// A short English name of a result code, for trace lines.
const char* ErrorName(std::uint32_t error);

// No deadline: only the time-outs above apply.
inline constexpr std::chrono::milliseconds kNoDeadline{0};

// Port 0 asks for the protocol's default port, 80.
inline constexpr std::uint16_t kDefaultPort = 0;

// Flags of OpenRequest. There is no cache here, so the cache flags change nothing; connections
// are kept open between requests anyway.
inline constexpr std::uint32_t kFlagReload = 0x80000000;
inline constexpr std::uint32_t kFlagNoCacheWrite = 0x04000000;
inline constexpr std::uint32_t kFlagKeepConnection = 0x00400000;

// Modifiers of AddRequestHeaders.
inline constexpr std::uint32_t kAddHeaderAdd = 0x20000000;
inline constexpr std::uint32_t kAddHeaderReplace = 0x80000000;

// What opening a connection or a request gives: the object, or none. `error` names a failure
// the library reported; it stays kOk when the library simply yielded nothing.
template <typename Handle>
struct Opened {
    std::unique_ptr<Handle> handle;
    std::uint32_t error = kOk;
};

// One request. Destroying it closes it.
class Request {
public:
    virtual ~Request() = default;

    // Adds one header line, "Name: value" (a trailing line end is dropped). With
    // kAddHeaderReplace a header of that name is replaced, removed when the new value is empty,
    // or added when there is none; otherwise the line is added.
    virtual bool AddRequestHeaders(std::string_view header, std::uint32_t modifiers) = 0;
    // The longest the whole exchange may take, from sending the request to the end of the
    // answer's body, however steadily bytes arrive; a send or read still going then fails with
    // kErrorTimeout. kNoDeadline (the default) leaves only the time-outs above. False once the
    // request was sent, or for a negative time.
    virtual bool SetDeadline(std::chrono::milliseconds deadline) = 0;
    // Sends the request with `body` and waits for the answer's status and headers. False, with
    // the reason in `error`, when the server cannot be reached or does not answer.
    virtual bool SendRequest(std::string_view body, std::uint32_t& error) = 0;
    // The answer's status code; false, and `status` untouched, before an answer came.
    virtual bool QueryStatusCode(std::uint32_t& status) = 0;
    // Reads the answer's body into `buffer`: `read` is `size` unless the body ends first, and 0
    // once it has ended. False, with the reason in `error`, when receiving fails.
    virtual bool Read(char* buffer, std::size_t size, std::size_t& read, std::uint32_t& error) = 0;
};

// A server to send requests to. Nothing is sent before a request is.
class Connection {
public:
    virtual ~Connection() = default;

    // A request with `verb` ("POST", "GET", ...) for `objectName`, the path on the server with
    // or without its leading slash; characters a path cannot hold are percent-encoded.
    virtual Opened<Request> OpenRequest(std::string_view verb, std::string_view objectName,
                                        std::uint32_t flags) = 0;
};

class Session {
public:
    virtual ~Session() = default;

    // The server `host` (a name or an address) on `port` (kDefaultPort for 80).
    virtual Opened<Connection> Connect(std::string_view host, std::uint16_t port) = 0;
};

// A session whose requests carry `userAgent` and go through the proxy the environment names
// (http_proxy, no_proxy, ...), the system's proxy settings on Linux. Null when the library
// cannot start.
std::unique_ptr<Session> OpenSession(std::string_view userAgent);

}  // namespace http
