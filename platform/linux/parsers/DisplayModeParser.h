#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct DisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// A mode name as a display connector lists it in its `modes` file ("1920x1080", "1920x1080i");
// none for anything else.
std::optional<DisplayMode> ParseDisplayModeName(std::string_view name);
