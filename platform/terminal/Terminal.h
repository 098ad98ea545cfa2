#pragma once

#include <atomic>

// The terminal the command-line program runs in.
namespace terminal {

// Whether standard error is a terminal (a progress bar is drawn only there).
bool ErrorIsTerminal();

// From now on an interrupt (Ctrl-C) sets `requested` instead of ending the program; true when
// the handler is in place.
bool CatchInterrupt(std::atomic<bool>& requested);

// From now on standard output carries the bytes the program writes as they are (a Windows text
// stream would make each LF a CR LF, breaking UTF-16 output), and a console shows the UTF-8 of
// messages as text; true when done.
bool WriteBytesAsGiven();

}  // namespace terminal
