/*
 * Starts Xvfb as a child process and learns its display number through a pipe passed with
 * -displayfd. The destructor stops that child, and Environment or Enter expose the display to
 * child processes or to this process.
 */
#include "tests/app/gtk/PrivateDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// Xvfb writes its display number once it accepts clients.
constexpr int kStartTimeoutMilliseconds = 30000;

}  // namespace

PrivateDisplay::PrivateDisplay() {
    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd Xvfb, except the one duplicate made below.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure = "no pipe";
        return;
    }
    pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        failure = "no fork";
        return;
    }
    if (pid == 0) {
        // The child keeps only the writing end, as the descriptor Xvfb is told of.
        int writeEnd = dup(fds[1]);
        int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) {
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
        }
        const std::string fd = std::to_string(writeEnd);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", static_cast<char*>(nullptr));
        // Reached only if exec fails. The pipe then closes unread, the parent reads nothing and
        // reports that Xvfb did not start.
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd reading{fds[0], POLLIN, 0};
    // Reads one byte at a time, up to 16, stopping at a newline, end of file, or 30 seconds
    // without data.
    while (number.size() < 16) {
        if (poll(&reading, 1, kStartTimeoutMilliseconds) <= 0) {
            break;
        }
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') {
            break;
        }
        number.push_back(c);
    }
    close(fds[0]);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        failure = "Xvfb did not start (is it installed?)";
        return;
    }
    display = ":" + number;
}

// The child is reaped even when startup failed, as long as fork succeeded.
PrivateDisplay::~PrivateDisplay() {
    if (pid > 0) {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    }
}

std::string PrivateDisplay::Environment() const {
    return "DISPLAY=" + display + " GDK_BACKEND=x11 DBUS_SESSION_BUS_ADDRESS=disabled:";
}

void PrivateDisplay::Enter() const {
    setenv("DISPLAY", display.c_str(), 1);
    setenv("GDK_BACKEND", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}
