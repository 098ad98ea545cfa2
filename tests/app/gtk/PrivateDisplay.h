#pragma once

#include <sys/types.h>

#include <string>

// A private X server (Xvfb) for one test program's gui tests: it picks a free display itself,
// and is stopped, by its process id, when the object goes.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Whether the server runs; when not, Failure() says why.
    bool Started() const { return !display.empty(); }
    const std::string& Failure() const { return failure; }
    // ":N".
    const std::string& Display() const { return display; }
    // What a child process needs to draw there, as shell assignments: the display, the X11
    // backend, and no session bus (nothing of the desktop's is started or outlives the test).
    std::string Environment() const;
    // The same set in this process, for tests that draw in-process.
    void Enter() const;

private:
    pid_t pid = -1;
    std::string display;
    std::string failure;
};
