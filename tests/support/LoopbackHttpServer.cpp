#include "tests/support/LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// A client that stops sending is given up after this long, so that a broken test cannot hang.
constexpr int kClientWaitMilliseconds = 10000;
// Streamed body bytes are sent in pieces of this size.
constexpr std::size_t kStreamPiece = 64 * 1024;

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

std::vector<std::string_view> Lines(std::string_view head) {
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        std::size_t end = head.find("\r\n");
        lines.push_back(head.substr(0, end));
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 2);
    }
    return lines;
}

std::size_t ContentLength(std::string_view head) {
    RecordedRequest request{std::string(head), {}};
    std::vector<std::string> values = request.HeaderValues("Content-Length");
    return values.empty() ? 0 : std::strtoul(values.front().c_str(), nullptr, 10);
}

// Reads what the client sends into `buffer`; false once it closed, failed or went quiet.
bool ReceiveMore(int connection, std::string& buffer) {
    pollfd wait{connection, POLLIN, 0};
    if (poll(&wait, 1, kClientWaitMilliseconds) <= 0) {
        return false;
    }
    char chunk[4096];
    ssize_t count = recv(connection, chunk, sizeof chunk, 0);
    if (count <= 0) {
        return false;
    }
    buffer.append(chunk, static_cast<std::size_t>(count));
    return true;
}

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
    answer.streamed = size > start.size() ? size - start.size() : 0;
    return answer;
}

LoopbackHttpServer::LoopbackHttpServer(std::vector<Answer> scripted)
    : answers(std::move(scripted)) {
    // Requests to this server must not go through a proxy the environment may name.
    setenv("no_proxy", "127.0.0.1", 1);
    setenv("NO_PROXY", "127.0.0.1", 1);

    int wake[2];
    if (pipe(wake) != 0) {
        return;
    }
    wakeRead = wake[0];
    wakeWrite = wake[1];
    int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socketFd < 0 ||
        bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(socketFd, 16) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (socketFd >= 0) {
            close(socketFd);
        }
        return;
    }
    listener = socketFd;
    port = ntohs(address.sin_port);
    thread = std::thread(&LoopbackHttpServer::Serve, this);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    Stop();
    for (int fd : {listener, wakeRead, wakeWrite}) {
        if (fd >= 0) {
            close(fd);
        }
    }
}

void LoopbackHttpServer::Stop() {
    if (thread.joinable()) {
        char stop = 1;
        (void)!write(wakeWrite, &stop, 1);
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

std::uint16_t LoopbackHttpServer::ClosedPort() {
    int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t freePort = 0;
    if (socketFd >= 0 &&
        bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        freePort = ntohs(address.sin_port);
    }
    if (socketFd >= 0) {
        close(socketFd);
    }
    return freePort;
}

void LoopbackHttpServer::Serve() {
    std::size_t served = 0;
    for (;;) {
        pollfd waits[2] = {{listener, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
            return;
        }
        int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            continue;
        }
        Answer none;
        Handle(connection, answers.empty() ? none : answers[std::min(served, answers.size() - 1)]);
        ++served;
        close(connection);
    }
}

void LoopbackHttpServer::Handle(int connection, const Answer& answer) {
    std::string received;
    std::size_t headEnd;
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        if (!ReceiveMore(connection, received)) {
            break;
        }
    }
    RecordedRequest request;
    if (headEnd == std::string::npos) {
        request.head = received;
    } else {
        request.head = received.substr(0, headEnd);
        std::size_t length = ContentLength(request.head);
        while (received.size() - headEnd - 4 < length && ReceiveMore(connection, received)) {
        }
        request.body = received.substr(headEnd + 4);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.push_back(std::move(request));
    }
    std::size_t sent = 0;
    bool going = true;
    for (std::size_t i = 0; going && i < answer.pieces.size(); ++i) {
        going = (i == 0 || Pause(answer.pause)) && SendAll(connection, answer.pieces[i], sent);
    }
    const std::string fill(kStreamPiece, 'x');
    for (std::size_t left = answer.streamed; going && left > 0;) {
        std::size_t piece = std::min(left, fill.size());
        going = SendAll(connection, std::string_view(fill).substr(0, piece), sent);
        left -= piece;
    }
    std::lock_guard<std::mutex> lock(mutex);
    answerBytesSent.push_back(sent);
}

bool LoopbackHttpServer::SendAll(int connection, std::string_view bytes, std::size_t& sent) {
    while (!bytes.empty()) {
        // A client that stops reading must not keep the server from stopping.
        pollfd waits[2] = {{connection, POLLOUT, 0}, {wakeRead, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0) {
            return false;
        }
        ssize_t count = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(count);
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool LoopbackHttpServer::Pause(std::chrono::milliseconds pause) {
    pollfd wake{wakeRead, POLLIN, 0};
    return poll(&wake, 1, static_cast<int>(pause.count())) == 0;
}
