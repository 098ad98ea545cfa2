#pragma once

#include <string>
#include <string_view>
#include <vector>

// The names of the loaded kernel modules in /proc/modules ("name size refcount deps state
// address" lines), in the order the kernel lists them.
std::vector<std::string> ParseProcModules(std::string_view text);
