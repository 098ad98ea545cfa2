#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The user's documents folder: XDG_DOCUMENTS_DIR from the user's user-dirs.dirs, else
// ~/Documents; created when missing. Nothing when there is no home folder or it cannot be made.
std::optional<std::string> DocumentsFolder();

// The documents folder that a user-dirs.dirs text names, with $HOME expanded; nothing when the
// text does not name one.
std::optional<std::string> DocumentsFolderFromUserDirs(std::string_view text,
                                                       const std::string& home);

}  // namespace shell
