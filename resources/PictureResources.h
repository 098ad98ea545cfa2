#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "resources/ResourceModule.h"

// The program's pictures are PNG images, which every toolkit decodes:
// - an ICON resource (resource_type::Icon, numbered as the script names it, language-neutral)
//   holds an icon file whose images are PNG: a 6-byte header (0, 1, count), one 16-byte entry
//   per image (width and height, 0 meaning 256; size and offset of its PNG), then the images;
// - a BITMAP resource (resource_type::Bitmap) holds one PNG image.
// The resource compiler refuses either when it is not so.

struct PictureSize {
    int width = 0;
    int height = 0;

    bool operator==(const PictureSize&) const = default;
};

struct IconImage {
    PictureSize size;
    std::span<const unsigned char> png;
};

// The width and height a PNG image declares; nothing when the bytes are not a PNG image.
std::optional<PictureSize> PngSize(std::span<const unsigned char> png);

// Every image of an icon file, in file order; empty when the file is damaged, holds no image or
// holds an image that is not a PNG image of the size its entry states.
std::vector<IconImage> IconImages(std::span<const unsigned char> iconFile);

// The image to draw in a square of `pixels`: that size, else the smallest larger one (scaled
// down), else the largest; nothing when there is no image.
std::optional<IconImage> PickIconImage(std::span<const unsigned char> iconFile, int pixels);

// Icon `id` of the module at `pixels`, picked as above; nothing when there is no such icon.
std::optional<IconImage> FindIconImage(const ResourceModule& module, std::uint16_t id, int pixels);
// Bitmap `id` of the module as PNG bytes; empty when there is none.
std::span<const unsigned char> FindBitmapPng(const ResourceModule& module, std::uint16_t id);
