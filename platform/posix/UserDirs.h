#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The documents folder that a user-dirs.dirs text names, with $HOME expanded; nothing when the
// text does not name one.
std::optional<std::string> DocumentsFolderFromUserDirs(std::string_view text,
                                                       const std::string& home);

}  // namespace shell
