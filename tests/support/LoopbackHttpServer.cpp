#include "tests/support/LoopbackHttpServer.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "tests/support/LoopbackSockets.h"
#include "tests/support/TestSystem.h"

namespace {

namespace sockets = loopback_sockets;

// A client that stops sending is given up after this long, so that a broken test cannot hang.
constexpr int kClientWaitMilliseconds = 10000;
// Streamed body bytes are sent in pieces of this size.
constexpr std::size_t kStreamPiece = 64 * 1024;

// Only ASCII A to Z are lowered (adding 32 turns 'A' into 'a'); other bytes stay as they are,
// which is enough for matching header names.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Splits on CRLF; a last line without CRLF is taken whole, and a trailing CRLF adds no empty line,
// because the loop stops once nothing is left.
std::vector<std::string_view> Lines(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        std::size_t end = head.find("\r\n");
        lines.push_back(head.substr(0, end));
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 2);
    }
    return lines;
}

// Reuses HeaderValues through a temporary request; a missing header gives 0, and only the first of
// several Content-Length lines counts.
std::size_t ContentLength(std::string_view head) {
    RecordedRequest request{std::string(head), {}};
    std::vector<std::string> values = request.HeaderValues("Content-Length");
    return values.empty() ? 0 : std::strtoul(values.front().c_str(), nullptr, 10);
}

// Reads what the client sends into `buffer`; false once it closed, failed or went quiet.
bool ReceiveMore(sockets::Socket connection, std::string& buffer) {
    // The wake socket is not watched here, so a stop that comes while a request is being read
    // waits for the data or for the 10 second limit.
    if (sockets::Wait(connection, false, sockets::kNoSocket, kClientWaitMilliseconds) !=
        sockets::Readiness::Ready) {
        return false;
    }
    char chunk[4096];
    long count = sockets::Receive(connection, chunk, sizeof chunk);
    // Zero means the client closed its end and a negative count means a failure; both end reading
    // in the same way.
    if (count <= 0) {
        return false;
    }
    buffer.append(chunk, static_cast<std::size_t>(count));
    return true;
}

// Only the status line's wording; any other code still goes out with its number and the word
// "Status".
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

std::string RecordedRequest::RequestLine() const {
    return head.substr(0, head.find("\r\n"));
}

// Starts at index 1 to skip the request line, and ignores lines without a colon; the name and the
// value are each trimmed of spaces and tabs.
std::vector<std::string> RecordedRequest::HeaderValues(std::string_view name) const {
    std::vector<std::string> values;
    std::vector<std::string_view> lines = Lines(head);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::size_t colon = lines[i].find(':');
        if (colon != std::string_view::npos &&
            Lower(Trimmed(lines[i].substr(0, colon))) == Lower(name)) {
            values.emplace_back(Trimmed(lines[i].substr(colon + 1)));
        }
    }
    return values;
}

LoopbackHttpServer::Answer LoopbackHttpServer::Reply(int status, std::string_view body) {
    return ReplyInPieces(status, body, body.size());
}

// Example: a 7-byte body "abcdefg" with pieceSize 3 gives the pieces head+"abc", "def" and "g". A
// pieceSize of 0 is raised to 1, so the loop always moves forward.
LoopbackHttpServer::Answer LoopbackHttpServer::ReplyInPieces(int status, std::string_view body,
                                                             std::size_t pieceSize,
                                                             std::chrono::milliseconds pause) {
    Answer answer;
    answer.pause = pause;
    std::string head = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                       "\r\nContent-Length: " + std::to_string(body.size()) +
                       "\r\nConnection: close\r\n\r\n";
    pieceSize = std::max<std::size_t>(pieceSize, 1);
    answer.pieces.push_back(head + std::string(body.substr(0, pieceSize)));
    for (std::size_t at = pieceSize; at < body.size(); at += pieceSize) {
        answer.pieces.emplace_back(body.substr(at, pieceSize));
    }
    return answer;
}

LoopbackHttpServer::Answer LoopbackHttpServer::Endless(int status, std::string_view start,
                                                       std::size_t size) {
    Answer answer;
    answer.pieces.push_back("HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                            "\r\nConnection: close\r\n\r\n" + std::string(start));
    // Example: start "ab" and size 5 stream 3 more "x" bytes. When size is smaller than start,
    // nothing is streamed, but start is still sent whole.
    answer.streamed = size > start.size() ? size - start.size() : 0;
    return answer;
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<Answer> scripted)
    : answers(std::move(scripted)) {
    // Requests to this server must not go through a proxy the environment may name.
    test_system::SetVariable("no_proxy", "127.0.0.1");
    test_system::SetVariable("NO_PROXY", "127.0.0.1");

    // On either early return, thread is never started and listener stays kNoSocket, so Listening()
    // is false and Stop has nothing to join.
    if (!sockets::MakeWakePair(wakeRead, wakeWrite)) {
        return;
    }
    sockets::Socket socket = sockets::BindLoopback(port);
    if (socket == sockets::kNoSocket || !sockets::Listen(socket)) {
        sockets::Close(socket);
        return;
    }
    listener = socket;
    thread = std::thread(&LoopbackHttpServer::Serve, this);
}

// The thread is joined before the sockets are closed, so Serve never uses a closed socket.
LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
    for (sockets::Socket socket : {listener, wakeRead, wakeWrite}) {
        sockets::Close(socket);
    }
}

void LoopbackHttpServer::Stop() {
    // The joinable check makes a second Stop, such as the destructor's after an explicit one, do
    // nothing.
    if (thread.joinable()) {
        sockets::Wake(wakeWrite);
        thread.join();
    }
}

std::string LoopbackHttpServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(port);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

std::vector<std::size_t> LoopbackHttpServer::AnswerBytesSent() const {
    std::lock_guard<std::mutex> lock(mutex);
    return answerBytesSent;
}

// The socket is closed right away, so another program may take the port before the test uses it.
std::uint16_t LoopbackHttpServer::ClosedPort() {
    std::uint16_t freePort = 0;
    sockets::Close(sockets::BindLoopback(freePort));
    return freePort;
}

void LoopbackHttpServer::Serve() {
    std::size_t served = 0;
    for (;;) {
        // Any result other than Ready, that is Woken, Failed or TimedOut, ends serving.
        if (sockets::Wait(listener, false, wakeRead, -1) != sockets::Readiness::Ready) {
            return;
        }
        sockets::Socket connection = sockets::Accept(listener);
        // A failed accept is not counted, so the next connection still gets the answer meant for
        // it.
        if (connection == sockets::kNoSocket) {
            continue;
        }
        Answer none;
        // Example with two answers: connection 0 gets answers[0], and connections 1, 2 and later
        // get answers[1]. Without answers, every connection gets an empty Answer, which means it
        // is closed unanswered.
        Handle(connection, answers.empty() ? none : answers[std::min(served, answers.size() - 1)]);
        ++served;
        sockets::Close(connection);
    }
}

void LoopbackHttpServer::Handle(sockets::Socket connection, const Answer& answer) {
    std::string received;
    std::size_t headEnd;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (!ReceiveMore(connection, received)) {
            break;
        }
    }
    RecordedRequest request;
    // A head that never ended, because the client closed or went quiet, is recorded whole as the
    // head, and the body is left empty.
    if (headEnd == std::string::npos) {
        request.head = received;
    } else {
        request.head = received.substr(0, headEnd);
        std::size_t length = ContentLength(request.head);
        // Reads until the body holds Content-Length bytes; the recorded body may hold more if the
        // client sent more in the same reads.
        while (received.size() - headEnd - 4 < length && ReceiveMore(connection, received)) {
        }
        request.body = received.substr(headEnd + 4);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The request is recorded before any answer bytes go out, so a client that has its answer
        // also finds its request in Requests().
        requests.push_back(std::move(request));
    }
    std::size_t sent = 0;
    bool going = true;
    for (std::size_t i = 0; going && i < answer.pieces.size(); ++i) {
        // The pause comes before every piece after the first; a stop during a pause, or a send
        // that fails, skips the rest of the pieces and all of the streamed bytes.
        going = (i == 0 || Pause(answer.pause)) && SendAll(connection, answer.pieces[i], sent);
    }
    const std::string fill(kStreamPiece, 'x');
    for (std::size_t left = answer.streamed; going && left > 0;) {
        std::size_t piece = std::min(left, fill.size());
        going = SendAll(connection, std::string_view(fill).substr(0, piece), sent);
        left -= piece;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // A count is recorded for every connection, including 0 for an empty answer.
    answerBytesSent.push_back(sent);
}

bool LoopbackHttpServer::SendAll(sockets::Socket connection, std::string_view bytes,
                                 std::size_t& sent) {
    while (!bytes.empty()) {
        // A client that stops reading must not keep the server from stopping.
        if (sockets::Wait(connection, true, wakeRead, -1) != sockets::Readiness::Ready) {
            return false;
        }
        long count = sockets::SendSome(connection, bytes.data(), bytes.size());
        // Zero means the send buffer is full: the loop waits for the socket to become writable
        // again instead of giving up.
        if (count == 0) {
            continue;
        }
        if (count < 0) {
            return false;
        }
        // `sent` is shared by all of one answer's sends, so it adds up across the pieces and the
        // streamed bytes.
        sent += static_cast<std::size_t>(count);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool LoopbackHttpServer::Pause(std::chrono::milliseconds pause) {
    // Only the wake socket is watched, so TimedOut means the whole pause passed, and Woken means
    // the server is stopping.
    return sockets::Wait(sockets::kNoSocket, false, wakeRead, static_cast<int>(pause.count())) ==
           sockets::Readiness::TimedOut;
}
