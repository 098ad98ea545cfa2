/*
 * Reads just enough of PNG and icon files to size and choose images without decoding any pixels.
 * PngSize checks the signature and the IHDR header. IconImages walks an icon file's directory and
 * checks that each entry points at a PNG of the stated size. PickIconImage chooses among those
 * images for a requested size, and the Find functions look pictures up in a resource module.
 * Returned images are subspans of the bytes passed in, not copies.
 */
#include "resources/PictureResources.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kIconHeaderSize = 6;
constexpr std::size_t kIconEntrySize = 16;

std::uint32_t BigEndian32(std::span<const unsigned char> bytes, std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint32_t LittleEndian32(std::span<const unsigned char> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | (std::uint32_t{bytes[at + 1]} << 8) |
           (std::uint32_t{bytes[at + 2]} << 16) | (std::uint32_t{bytes[at + 3]} << 24);
}

unsigned LittleEndian16(std::span<const unsigned char> bytes, std::size_t at) {
    return unsigned{bytes[at]} | (unsigned{bytes[at + 1]} << 8);
}

}  // namespace

std::optional<PictureSize> PngSize(std::span<const unsigned char> png) {
    // The signature, then the IHDR chunk: length 13, its name, width and height.
    constexpr std::size_t kHeaderEnd = 8 + 4 + 4 + 8;
    if (png.size() < kHeaderEnd ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), png.begin()) ||
        BigEndian32(png, 8) != 13 || png[12] != 'I' || png[13] != 'H' || png[14] != 'D' ||
        png[15] != 'R') {
        return std::nullopt;
    }
    std::uint32_t width = BigEndian32(png, 16);
    std::uint32_t height = BigEndian32(png, 20);
    // PNG limits both to 2^31 - 1; zero is not an image.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

std::vector<IconImage> IconImages(std::span<const unsigned char> iconFile) {
    if (iconFile.size() < kIconHeaderSize || LittleEndian16(iconFile, 0) != 0 ||
        LittleEndian16(iconFile, 2) != 1) {
        return {};
    }
    std::size_t count = LittleEndian16(iconFile, 4);
    // With zero images there is nothing to pick, and the whole directory must fit before any entry
    // is read; for example, 3 images need 6 + 3 × 16 = 54 bytes.
    if (count == 0 || iconFile.size() < kIconHeaderSize + count * kIconEntrySize) {
        return {};
    }
    std::vector<IconImage> images;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t entry = kIconHeaderSize + i * kIconEntrySize;
        // An entry's width and height are one byte each, where 0 stands for 256.
        int width = iconFile[entry] == 0 ? 256 : iconFile[entry];
        int height = iconFile[entry + 1] == 0 ? 256 : iconFile[entry + 1];
        std::uint32_t size = LittleEndian32(iconFile, entry + 8);
        std::uint32_t offset = LittleEndian32(iconFile, entry + 12);
        // The offset is tested on its own first so that the subtraction in the size check cannot
        // wrap around.
        if (offset > iconFile.size() || size > iconFile.size() - offset) {
            return {};
        }
        std::span<const unsigned char> png = iconFile.subspan(offset, size);
        std::optional<PictureSize> declared = PngSize(png);
        // One bad image fails the whole file, so callers get either every image or none.
        if (!declared || *declared != PictureSize{width, height}) {
            return {};
        }
        images.push_back(IconImage{*declared, png});
    }
    return images;
}

std::optional<IconImage> PickIconImage(std::span<const unsigned char> iconFile, int pixels) {
    std::optional<IconImage> larger;
    std::optional<IconImage> largest;
    // Sides are compared by width alone; for example, with images of 16, 32 and 48 pixels, a
    // request for 24 gives 32 and a request for 64 gives 48, and a damaged or empty file gives
    // nothing.
    for (const IconImage& image : IconImages(iconFile)) {
        int side = image.size.width;
        if (side == pixels) {
            return image;
        }
        if (side > pixels && (!larger || side < larger->size.width)) {
            larger = image;
        }
        if (!largest || side > largest->size.width) {
            largest = image;
        }
    }
    return larger ? larger : largest;
}

std::optional<IconImage> FindIconImage(const ResourceModule& module, std::uint16_t id, int pixels) {
    // Icons are looked up only through the module's default choice, with no language asked for.
    const ResourceEntry* entry = module.FindDefault(resource_type::Icon, ResourceKey::Number(id));
    if (!entry) {
        return std::nullopt;
    }
    return PickIconImage(entry->Bytes(), pixels);
}

std::span<const unsigned char> FindBitmapPng(const ResourceModule& module, std::uint16_t id) {
    const ResourceEntry* entry = module.FindDefault(resource_type::Bitmap, ResourceKey::Number(id));
    // A bitmap that is not a PNG image gives an empty span, just as a missing one does.
    if (!entry || !PngSize(entry->Bytes())) {
        return {};
    }
    return entry->Bytes();
}
