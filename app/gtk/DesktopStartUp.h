#pragma once

#include <string>
#include <vector>

// The desktop program's start-up: decides between a scan behind the progress window and the
// report file named, then shows the main window until it is closed. Returns the exit status:
// 0 when the main window was shown and closed or the scan was cancelled, 1 when the named
// report file could not be read (its message has been shown), 2 when the machine to scan
// could not be opened.
int RunDesktopStartUp(const std::vector<std::string>& arguments);
