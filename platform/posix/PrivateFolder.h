#pragma once

#include <optional>
#include <string>

// A folder only the user can reach, for files the program writes for a moment and hands to
// another program (the help file). Its name is known in advance, so it must never be one
// another user could have made or replaced.
namespace shell {

// Makes `path` (its parent must exist) for the user only, or takes the one there when it is a
// folder of the user's own and no link, closing it to everyone else. Nothing for anything
// else, which is left as it is.
std::optional<std::string> MakePrivateFolder(const std::string& path);

// The program's private folder: "quorvane" in the user's runtime folder ($XDG_RUNTIME_DIR), or
// in the user's cache folder ($XDG_CACHE_HOME, else ~/.cache) when there is no usable runtime
// folder. A base folder counts only when it is the user's own and no one else may write in it.
std::optional<std::string> PrivateRuntimeFolder();

}  // namespace shell
