#pragma once

#include <cstdint>
#include <map>
#include <string>

// The 32 bits of each of our Windows-named constants (namespace win), by name, from a file that
// does not see <windows.h>: where <windows.h> is included the names are its macros.
std::map<std::string, std::uint32_t> OurWindowsNames();
