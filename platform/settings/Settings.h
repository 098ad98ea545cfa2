#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program's settings: "Name = value" lines in setting files. The first file that sets a
// name decides its value; files are read in this order: the file named by QUORVANE_CONFIG,
// quorvane/quorvane.conf in the user's configuration folder, then in the machine's, and the
// quorvane.conf installed next to the program.
namespace settings {

std::optional<std::string> ReadSetting(std::string_view name);

// The value `text` (a setting file's content) gives `name`, if it sets it.
std::optional<std::string> SettingFromText(std::string_view text, std::string_view name);

// The files consulted, in order.
std::vector<std::string> SettingFiles();

}  // namespace settings
