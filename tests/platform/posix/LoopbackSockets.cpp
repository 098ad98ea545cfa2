/*
 * Thin POSIX wrappers that let tests run a TCP server on the loopback interface. BindLoopback
 * makes a socket on a port the kernel picks and reports that port, and Listen and Accept then take
 * connections. Wait polls one socket together with the read end of a pipe, so another thread can
 * call Wake on the write end to cut a wait short. A Socket holds the file descriptor itself, and
 * kNoSocket marks a failed or absent one, which Close and Wait skip.
 */
#include "tests/support/LoopbackSockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace loopback_sockets {

namespace {

// Every other function converts through here before handing the descriptor to the system.
int Fd(Socket socket) {
    return static_cast<int>(socket);
}

}  // namespace

// The zeroed address leaves the port at 0, so bind lets the kernel choose a free one; getsockname
// then reads back which port it chose. port is written only on success.
Socket BindLoopback(std::uint16_t& port) {
    int socketFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // If any step fails, the socket (if one was made) is closed so no descriptor leaks, and port
    // is left as the caller had it.
    if (socketFd < 0 ||
        bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (socketFd >= 0) {
            close(socketFd);
        }
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return socketFd;
}

bool Listen(Socket socket) {
    return listen(Fd(socket), 16) == 0;
}

Socket Accept(Socket listener) {
    // SOCK_CLOEXEC keeps the accepted connection from being inherited by a child process that
    // calls exec.
    int connection = accept4(Fd(listener), nullptr, nullptr, SOCK_CLOEXEC);
    return connection < 0 ? kNoSocket : connection;
}

void Close(Socket socket) {
    if (socket != kNoSocket) {
        close(Fd(socket));
    }
}

// The pair is a pipe, not a socket: Wait polls its read end for POLLIN, so one byte written to
// writeEnd ends a wait.
bool MakeWakePair(Socket& readEnd, Socket& writeEnd) {
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    readEnd = ends[0];
    writeEnd = ends[1];
    return true;
}

void Wake(Socket writeEnd) {
    // One byte only has to make the read end readable, and a failed write is ignored. The byte is
    // never read here, so every later Wait with this pipe also returns Woken.
    char stop = 1;
    (void)!write(Fd(writeEnd), &stop, 1);
}

// When a wake end is given it is always waits[0], which is why only waits[0] is checked for Woken.
// Woken wins when both are ready. With neither socket given, poll just sleeps for the timeout and
// returns TimedOut.
Readiness Wait(Socket socket, bool forWriting, Socket wake, int timeoutMs) {
    pollfd waits[2];
    nfds_t count = 0;
    if (wake != kNoSocket) {
        waits[count++] = {Fd(wake), POLLIN, 0};
    }
    if (socket != kNoSocket) {
        waits[count++] = {Fd(socket), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    }
    int ready = poll(waits, count, timeoutMs);
    if (ready < 0) {
        return Readiness::Failed;
    }
    if (wake != kNoSocket && (waits[0].revents & POLLIN) != 0) {
        return Readiness::Woken;
    }
    return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
}

long Receive(Socket socket, char* buffer, std::size_t size) {
    return recv(Fd(socket), buffer, size, 0);
}

long SendSome(Socket socket, const char* bytes, std::size_t size) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE, and MSG_DONTWAIT keeps
    // a full send buffer from blocking.
    ssize_t count = send(Fd(socket), bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    // A send that would block, or was interrupted, reports 0 bytes sent rather than an error, so
    // the caller can simply try again.
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return 0;
    }
    return count;
}

}  // namespace loopback_sockets
