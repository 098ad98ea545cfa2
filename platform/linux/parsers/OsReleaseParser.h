#pragma once

#include <optional>
#include <string>
#include <string_view>

// One setting of /etc/os-release (KEY=value lines, the value plain or in single or double
// quotes, with backslash escapes inside double quotes). None when the key is absent; the last
// assignment wins, as when the file is sourced by a shell.
std::optional<std::string> FindOsReleaseValue(std::string_view text, std::string_view key);
