#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// The numbers of /proc/meminfo by name ("MemTotal" -> 24683572), in the unit the file gives
// (kB for sizes, a plain count for HugePages_*). Lines without a number are left out.
std::map<std::string, std::uint64_t, std::less<>> ParseMemInfo(std::string_view text);
