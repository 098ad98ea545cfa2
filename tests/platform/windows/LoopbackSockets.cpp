/*
 * Winsock helpers for tests that talk over 127.0.0.1. A listener is bound to a port the system
 * picks, accepted connections are switched to non-blocking mode, and a wake pair lets one thread
 * interrupt another thread's Wait. Native and Ours convert between the shared Socket type and
 * SOCKET, with INVALID_SOCKET mapped to kNoSocket. Each path that creates a socket first goes
 * through BindLoopback, which starts Winsock on first use.
 */
#include "tests/support/LoopbackSockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace loopback_sockets {

namespace {

SOCKET Native(Socket socket) {
    return static_cast<SOCKET>(socket);
}

Socket Ours(SOCKET socket) {
    return socket == INVALID_SOCKET ? kNoSocket : static_cast<Socket>(socket);
}

// Winsock is started once for the test program and left running until it ends.
bool SocketsStarted() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// The port is left at 0, so bind lets the system choose a free one.
sockaddr_in LoopbackAddress() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

}  // namespace

// port is written only on success, from the address getsockname reports after bind; each failure
// closes any socket already made and returns kNoSocket.
Socket BindLoopback(std::uint16_t& port) {
    if (!SocketsStarted()) {
        return kNoSocket;
    }
    SOCKET socketHandle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = LoopbackAddress();
    int length = sizeof address;
    if (socketHandle == INVALID_SOCKET ||
        bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (socketHandle != INVALID_SOCKET) {
            closesocket(socketHandle);
        }
        return kNoSocket;
    }
    port = ntohs(address.sin_port);
    return Ours(socketHandle);
}

bool Listen(Socket socket) {
    return listen(Native(socket), 16) == 0;
}

Socket Accept(Socket listener) {
    SOCKET connection = accept(Native(listener), nullptr, nullptr);
    u_long nonBlocking = 1;
    // A failed accept passes INVALID_SOCKET to Ours and so returns kNoSocket. A connection that
    // cannot be made non-blocking is closed, so callers never get a blocking one.
    if (connection != INVALID_SOCKET && ioctlsocket(connection, FIONBIO, &nonBlocking) != 0) {
        closesocket(connection);
        return kNoSocket;
    }
    return Ours(connection);
}

void Close(Socket socket) {
    if (socket != kNoSocket) {
        closesocket(Native(socket));
    }
}

// A waiting socket can only be woken by another socket: the pair is a connection to itself
// over 127.0.0.1.
bool MakeWakePair(Socket& readEnd, Socket& writeEnd) {
    std::uint16_t port = 0;
    Socket listener = BindLoopback(port);
    if (listener == kNoSocket || !Listen(listener)) {
        Close(listener);
        return false;
    }
    // The writer connects in blocking mode, and the listener's backlog holds the connection until
    // the accept below takes it.
    SOCKET writer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = LoopbackAddress();
    address.sin_port = htons(port);
    if (writer == INVALID_SOCKET ||
        connect(writer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        if (writer != INVALID_SOCKET) {
            closesocket(writer);
        }
        Close(listener);
        return false;
    }
    SOCKET reader = accept(Native(listener), nullptr, nullptr);
    // The listener is closed after one accept either way, so no other client can join the pair.
    Close(listener);
    if (reader == INVALID_SOCKET) {
        closesocket(writer);
        return false;
    }
    readEnd = Ours(reader);
    writeEnd = Ours(writer);
    return true;
}

void Wake(Socket writeEnd) {
    char stop = 1;
    // The result is ignored. The byte is not read here, so the read end stays readable and each
    // later Wait given it returns Woken until something receives the byte.
    send(Native(writeEnd), &stop, 1, 0);
}

Readiness Wait(Socket socket, bool forWriting, Socket wake, int timeoutMs) {
    WSAPOLLFD waits[2];
    ULONG count = 0;
    // The wake socket goes first so that waits[0] is its entry in the check below. A wake
    // therefore wins over the socket being ready at the same time.
    if (wake != kNoSocket) {
        waits[count++] = {Native(wake), POLLRDNORM, 0};
    }
    if (socket != kNoSocket) {
        waits[count++] = {Native(socket), static_cast<SHORT>(forWriting ? POLLWRNORM : POLLRDNORM),
                          0};
    }
    int ready = WSAPoll(waits, count, timeoutMs);
    if (ready < 0) {
        return Readiness::Failed;
    }
    if (wake != kNoSocket && (waits[0].revents & POLLRDNORM) != 0) {
        return Readiness::Woken;
    }
    // A positive count without a wake means Ready, whatever flags the socket's entry carries.
    return ready == 0 ? Readiness::TimedOut : Readiness::Ready;
}

// Returns recv's result: the byte count, 0 when the peer closed, or SOCKET_ERROR. On a
// non-blocking socket with no data, that is SOCKET_ERROR with WSAEWOULDBLOCK.
long Receive(Socket socket, char* buffer, std::size_t size) {
    return recv(Native(socket), buffer, static_cast<int>(size), 0);
}

long SendSome(Socket socket, const char* bytes, std::size_t size) {
    int count = send(Native(socket), bytes, static_cast<int>(size), 0);
    // A full send buffer on a non-blocking socket is reported as 0 bytes sent, so the caller can
    // wait for writing and retry; other errors still return SOCKET_ERROR.
    if (count == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        return 0;
    }
    return count;
}

}  // namespace loopback_sockets
