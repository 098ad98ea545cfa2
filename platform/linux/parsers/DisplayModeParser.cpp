#include "platform/linux/parsers/DisplayModeParser.h"

#include <charconv>

std::optional<DisplayMode> ParseDisplayModeName(std::string_view name) {
    DisplayMode mode;
    const char* end = name.data() + name.size();
    auto [afterWidth, widthError] = std::from_chars(name.data(), end, mode.width);
    if (widthError != std::errc() || afterWidth == end || *afterWidth != 'x') {
        return std::nullopt;
    }
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, mode.height);
    if (heightError != std::errc() || afterHeight == afterWidth + 1 || mode.width == 0 ||
        mode.height == 0) {
        return std::nullopt;
    }
    // What may follow is a scan letter ("i"), never more digits or another size.
    std::string_view rest(afterHeight, static_cast<std::size_t>(end - afterHeight));
    if (!rest.empty() && rest != "i") {
        return std::nullopt;
    }
    return mode;
}
