/*
 * Checks that ParseDisplayModeName reads a name as width x height, with an optional trailing i. It
 * must refuse empty, one-sided, zero-sized, refresh-suffixed or three-part names.
 */
#include "platform/linux/parsers/DisplayModeParser.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayModeParser, ReadsModeNames) {
    const struct {
        const char* name;
        bool valid;
        std::uint32_t width;
        std::uint32_t height;
    } cases[] = {
        {"1920x1080", true, 1920, 1080},
        {"3840x2160", true, 3840, 2160},
        {"1920x1080i", true, 1920, 1080},
        {"640x480", true, 640, 480},
        {"", false, 0, 0},
        {"1920", false, 0, 0},
        {"1920x", false, 0, 0},
        {"x1080", false, 0, 0},
        {"0x0", false, 0, 0},
        {"1920x1080@60", false, 0, 0},
        {"1920x1080x2", false, 0, 0},
    };
    // Width and height are checked only for the names that parse.
    for (const auto& c : cases) {
        std::optional<DisplayMode> mode = ParseDisplayModeName(c.name);
        ASSERT_EQ(mode.has_value(), c.valid) << c.name;
        if (mode) {
            EXPECT_EQ(mode->width, c.width) << c.name;
            EXPECT_EQ(mode->height, c.height) << c.name;
        }
    }
}

}  // namespace
