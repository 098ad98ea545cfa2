#pragma once

#include <optional>
#include <string>

// The folders the system keeps for the user and for the program. Nothing when there is none.
namespace shell {

// The user's documents folder, created when missing.
std::optional<std::string> DocumentsFolder();

// The folder of the user's configuration files (the program's own live in "quorvane" there).
std::optional<std::string> UserConfigFolder();

// The folder of the user's data files (the program's own live in "quorvane" there).
std::optional<std::string> UserDataFolder();

// The full path of the running program's own executable.
std::optional<std::string> ProgramFile();

// The folder the running program was started from.
std::optional<std::string> ProgramFolder();

// The folder of the machine-wide configuration files.
std::optional<std::string> SystemConfigFolder();

}  // namespace shell
