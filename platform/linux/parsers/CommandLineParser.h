#pragma once

#include <optional>
#include <string>
#include <string_view>

// A process's command line as one line of text, from /proc/<pid>/cmdline (arguments each ended
// by a NUL). Arguments are joined by blanks; one that holds a blank is put in double quotes, so
// that the arguments can be told apart again. A program that rewrote its command line into a
// single string ("sshd: user@pts/0") is shown as it wrote it. None when there are no arguments
// (kernel threads, zombies).
std::optional<std::string> FormatCommandLine(std::string_view cmdline);
