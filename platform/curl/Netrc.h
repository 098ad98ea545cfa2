#pragma once

#include <optional>
#include <string>
#include <string_view>

// Mail passwords live only in the user's ~/.netrc ("machine HOST login USER password ..."),
// which libcurl reads itself: this program never holds a password.

// $HOME/.netrc; empty when HOME is not set.
std::string NetrcPath();

// Why `path` must not be used for passwords (it can be read or changed by other users, or it
// cannot be checked); nothing when it is safe to use or does not exist.
std::optional<std::string> NetrcProblem(const std::string& path);

// The login of the entry a .netrc text gives `host`: its first "machine" entry for that host,
// else its "default" entry; nothing without either. An entry without a login gives "".
// Passwords are read past, never kept.
std::optional<std::string> NetrcLogin(std::string_view text, std::string_view host);

// The same for the file at `path`; nothing when it cannot be read.
std::optional<std::string> NetrcLoginInFile(const std::string& path, std::string_view host);
