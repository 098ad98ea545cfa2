#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

// A list of CPU numbers as the kernel writes it ("0-3,8,10-11"), in ascending order without
// repeats; none when the text is not such a list. An empty text is an empty list.
std::optional<std::vector<std::uint32_t>> ParseCpuList(std::string_view text);
