#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>

// The static widgets the windows draw their own way.

// How a font-static draws its text.
struct StaticFont {
    std::string face;
    int height = 13;   // pixels, the font's cell height as the windows give it
    int weight = 400;  // 400 normal, 900 heavy
    bool rightAligned = false;
};

// Draws `label`'s text in `font`, black, aligned as it says.
void SetStaticFont(GtkWidget* label, const StaticFont& font);

// Shows bitmap resource `id` in `image`, filling `width` × `height` pixels; leaves the image
// empty when the bitmap is missing.
void ShowLogo(GtkWidget* image, std::uint16_t id, int width, int height);
