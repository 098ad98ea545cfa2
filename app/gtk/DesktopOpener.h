#pragma once

#include <string>

// Hands a web address or a file to the user's desktop, which opens it with the program the
// user chose for it (the browser, the help viewer), as the shell's "open" does. The target is
// one argument of xdg-open, never read by a shell; the call returns at once. False when the
// target cannot be handed over (no xdg-open, or a target that could be taken for an option).
bool OpenWithDesktop(const std::string& target);
