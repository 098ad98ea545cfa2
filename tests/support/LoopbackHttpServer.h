#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/LoopbackSockets.h"

// A request as it arrived, byte for byte.
struct RecordedRequest {
    std::string head;  // request line and header lines, up to the blank line
    std::string body;

    // The first line, without its line end.
    std::string RequestLine() const;
    // The values of every header line of that name (matched whatever its case), in order.
    std::vector<std::string> HeaderValues(std::string_view name) const;
};

// An HTTP server on 127.0.0.1 and a free port, for tests. Each connection gets one request read
// and recorded, then one scripted answer, and is closed. Stops when destroyed.
class LoopbackHttpServer {
public:
    // One answer's raw bytes, sent in pieces with a pause between them, so that a client
    // receives it in parts. No pieces: the connection is closed without an answer.
    static constexpr std::chrono::milliseconds kPiecePause{50};
    struct Answer {
        std::vector<std::string> pieces;
        std::chrono::milliseconds pause = kPiecePause;
        // After the pieces, this many bytes more ("x"), as fast as the client takes them.
        std::size_t streamed = 0;
    };
    // A complete answer with a Content-Length, in one piece.
    static Answer Reply(int status, std::string_view body);
    // The same answer, its body cut into pieces of at most `pieceSize` bytes (the first sent
    // with the head), `pause` between them.
    static Answer ReplyInPieces(int status, std::string_view body, std::size_t pieceSize,
                                std::chrono::milliseconds pause = kPiecePause);
    // An answer without a Content-Length whose body is `start` and then "x" up to `size` bytes,
    // ended by closing the connection: endless to a client that hangs up before. A client that
    // hangs up, and the server's stop, end the sending at once.
    static Answer Endless(int status, std::string_view start, std::size_t size);

    // The n-th connection gets answers[n]; later ones get the last.
    explicit LoopbackHttpServer(std::vector<Answer> answers);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Stops serving; an answer being sent ends at once. The destructor stops a running server.
    void Stop();

    // False when no socket could be set up; then nothing listens.
    bool Listening() const { return listener != loopback_sockets::kNoSocket; }
    std::uint16_t Port() const { return port; }
    // "http://127.0.0.1:PORT".
    std::string Url() const;
    std::vector<RecordedRequest> Requests() const;
    // For each connection answered so far, how many bytes of its answer the client took before
    // the answer ended or the client hung up (the client's and the system's buffers included).
    std::vector<std::size_t> AnswerBytesSent() const;

    // A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
    static std::uint16_t ClosedPort();

private:
    void Serve();
    void Handle(loopback_sockets::Socket connection, const Answer& answer);
    // Sends all of `bytes`, adding them to `sent`; false once the client is gone or the server
    // stops.
    bool SendAll(loopback_sockets::Socket connection, std::string_view bytes, std::size_t& sent);
    // Waits `pause`; false when the server stops meanwhile.
    bool Pause(std::chrono::milliseconds pause);

    std::vector<Answer> answers;
    loopback_sockets::Socket listener = loopback_sockets::kNoSocket;
    loopback_sockets::Socket wakeRead = loopback_sockets::kNoSocket;
    loopback_sockets::Socket wakeWrite = loopback_sockets::kNoSocket;
    std::uint16_t port = 0;
    mutable std::mutex mutex;
    std::vector<RecordedRequest> requests;
    std::vector<std::size_t> answerBytesSent;
    std::thread thread;
};
