#include "platform/terminal/Terminal.h"

#include <signal.h>
#include <unistd.h>

namespace terminal {

namespace {

// A signal handler can reach only what is global; a lock-free atomic is safe to set there.
std::atomic<std::atomic<bool>*> interruptFlag{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
    if (std::atomic<bool>* flag = interruptFlag.load()) {
        flag->store(true);
    }
}

}  // namespace

bool ErrorIsTerminal() {
    return isatty(STDERR_FILENO) == 1;
}

bool CatchInterrupt(std::atomic<bool>& requested) {
    interruptFlag.store(&requested);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGINT, &action, nullptr) == 0;
}

bool WriteBytesAsGiven() {
    // POSIX streams pass bytes through, and terminals take UTF-8 as the locale says.
    return true;
}

}  // namespace terminal
