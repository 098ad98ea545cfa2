#pragma once

#include <cstdint>

// Dialog templates measure in dialog units: a horizontal unit is a quarter of the dialog
// font's average character width, a vertical unit an eighth of its height. These turn them
// into pixels by the rule Windows uses, so a dialog has the same size on every system that
// has the same font metrics.

// a × b / c rounded to the nearest whole number, halves away from zero; -1 when c is 0 or the
// result does not fit in 32 bits, as Windows' MulDiv answers.
constexpr int MulDivRounded(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t divisor = c;
    bool negative = (product < 0) != (divisor < 0);
    std::int64_t magnitude = product < 0 ? -product : product;
    std::int64_t divisorMagnitude = divisor < 0 ? -divisor : divisor;
    std::int64_t quotient = (magnitude + divisorMagnitude / 2) / divisorMagnitude;
    std::int64_t result = negative ? -quotient : quotient;
    if (result > INT32_MAX || result < INT32_MIN) {
        return -1;
    }
    return static_cast<int>(result);
}

// The dialog font's metrics in pixels: its average character width and its height.
struct DialogFontMetrics {
    int averageCharWidth = 0;
    int charHeight = 0;
};

constexpr int DialogUnitsToPixelsX(int x, const DialogFontMetrics& font) {
    return MulDivRounded(x, font.averageCharWidth, 4);
}

constexpr int DialogUnitsToPixelsY(int y, const DialogFontMetrics& font) {
    return MulDivRounded(y, font.charHeight, 8);
}

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// A rectangle of a template (position and size in dialog units) in pixels.
constexpr PixelRect DialogRectToPixels(int x, int y, int cx, int cy,
                                       const DialogFontMetrics& font) {
    return PixelRect{DialogUnitsToPixelsX(x, font), DialogUnitsToPixelsY(y, font),
                     DialogUnitsToPixelsX(cx, font), DialogUnitsToPixelsY(cy, font)};
}
