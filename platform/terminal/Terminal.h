#pragma once

#include <atomic>

// The terminal the command-line program runs in.
namespace terminal {

// Whether standard error is a terminal (a progress bar is drawn only there).
bool ErrorIsTerminal();

// From now on an interrupt (Ctrl-C) sets `requested` instead of ending the program; true when
// the handler is in place.
bool CatchInterrupt(std::atomic<bool>& requested);

}  // namespace terminal
