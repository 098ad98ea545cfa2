#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

// "KEY=VALUE" lines (the state files of the login manager, os-release), one pair a line; a
// value in double or single quotes loses them. Comment lines ('#') and lines without '=' are
// left out; a key given twice keeps its last value.
std::map<std::string, std::string, std::less<>> ParseKeyValueLines(std::string_view text);
