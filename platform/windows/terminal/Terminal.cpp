#include "platform/terminal/Terminal.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace terminal {

namespace {

// The handler runs on a thread of its own; a lock-free atomic is safe to set there.
std::atomic<std::atomic<bool>*> interruptFlag{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free);

BOOL WINAPI OnControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;
    }
    if (std::atomic<bool>* flag = interruptFlag.load()) {
        flag->store(true);
    }
    return TRUE;
}

}  // namespace

bool ErrorIsTerminal() {
    // Only a console has a console mode; a pipe or a file does not.
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

bool CatchInterrupt(std::atomic<bool>& requested) {
    interruptFlag.store(&requested);
    return SetConsoleCtrlHandler(OnControl, TRUE) != 0;
}

bool WriteBytesAsGiven() {
    std::fflush(stdout);
    bool binary = _setmode(_fileno(stdout), _O_BINARY) != -1;
    // Only a console has an output code page; a pipe or a file takes the bytes as they are.
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) ||
        GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode)) {
        SetConsoleOutputCP(CP_UTF8);
    }
    return binary;
}

}  // namespace terminal
