#pragma once

#include <cstddef>
#include <cstdint>

// The few socket calls the loopback servers of the tests make, on this system's sockets
// (tests/platform/posix, tests/platform/windows), so that one server serves the tests of both.
namespace loopback_sockets {

// A socket, or on POSIX also a pipe's end; kNoSocket is none.
using Socket = std::intptr_t;
inline constexpr Socket kNoSocket = -1;

// A socket bound to 127.0.0.1 on a free port, which `port` receives; kNoSocket when none could
// be set up. It takes connections once Listen has been called.
Socket BindLoopback(std::uint16_t& port);
bool Listen(Socket socket);
// The next connection waiting on `listener`; kNoSocket when it failed. Sends to it never block.
Socket Accept(Socket listener);
void Close(Socket socket);

// Two connected ends: a byte written into `writeEnd` makes `readEnd` readable for good, so that
// every wait that watches it ends.
bool MakeWakePair(Socket& readEnd, Socket& writeEnd);
void Wake(Socket writeEnd);

enum class Readiness { Ready, Woken, TimedOut, Failed };
// Waits until `socket` can be read (or written, with `forWriting`) or `wake` can be read, at
// most `timeoutMs` (-1: no limit). Either may be kNoSocket, to wait for the other alone; Woken
// wins when both are ready.
Readiness Wait(Socket socket, bool forWriting, Socket wake, int timeoutMs);

// What recv and a send that never blocks give: the bytes moved, 0 for a closed connection (or,
// when sending, for a full buffer: try again after a wait), negative for a failure.
long Receive(Socket socket, char* buffer, std::size_t size);
long SendSome(Socket socket, const char* bytes, std::size_t size);

}  // namespace loopback_sockets
