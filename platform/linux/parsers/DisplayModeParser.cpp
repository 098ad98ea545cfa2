#include "platform/linux/parsers/DisplayModeParser.h"

#include "base/NumberText.h"

std::optional<DisplayMode> ParseDisplayModeName(std::string_view name) {
    std::optional<std::uint32_t> width = TakeNumber<std::uint32_t>(name);
    if (!width || !name.starts_with('x')) {
        return std::nullopt;
    }
    name.remove_prefix(1);
    std::optional<std::uint32_t> height = TakeNumber<std::uint32_t>(name);
    if (!height || *width == 0 || *height == 0) {
        return std::nullopt;
    }
    // What may follow is a scan letter ("i"), never more digits or another size.
    if (!name.empty() && name != "i") {
        return std::nullopt;
    }
    return DisplayMode{*width, *height};
}
