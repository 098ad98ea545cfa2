#pragma once

#include <optional>
#include <string>
#include <string_view>

// A process's command line as one line of text, from /proc/<pid>/cmdline (arguments each ended
// by a NUL). Arguments are joined by blanks and quoted as Windows programs expect, so that the
// line reads back into the same arguments: one that is empty or holds a blank, a control
// character or a double quote is put in double quotes, a quote inside it is escaped with a
// backslash, and the backslashes before a quote or the closing quote are doubled. A program that
// rewrote its command line into a single string ("sshd: user@pts/0") is shown as it wrote it.
// None when there are no arguments (kernel threads, zombies).
std::optional<std::string> FormatCommandLine(std::string_view cmdline);
