/*
 * Tests PngSize and the icon-file reader on images built byte by byte. PngHeader writes a PNG
 * signature and IHDR chunk, and IconFile wraps images in an icon directory of 16-byte entries. The
 * tests check that IconImages lists every image with its size or returns nothing for a damaged
 * file, and that PickIconImage chooses an image by pixel size.
 */
#include "resources/PictureResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Four bytes, most significant first when bigEndian. For example, 13 becomes 00 00 00 0D, and
// little-endian 22 becomes 16 00 00 00.
void Append32(Bytes& bytes, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        int shift = bigEndian ? 24 - 8 * i : 8 * i;
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// The start of a PNG image of that size: all that is read of one.
Bytes PngHeader(std::uint32_t width, std::uint32_t height) {
    // The result is 29 bytes: 8 signature, 4 chunk length, 4 chunk type at offset 12, 4 width, 4
    // height at offset 20 and 5 trailing field bytes.
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Append32(png, 13, true);
    png.insert(png.end(), {'I', 'H', 'D', 'R'});
    Append32(png, width, true);
    Append32(png, height, true);
    png.insert(png.end(), {8, 6, 0, 0, 0});
    return png;
}

struct Entry {
    int width;  // as the entry states it
    Bytes image;
};

Bytes IconFile(const std::vector<Entry>& entries) {
    // Header: two zero bytes, type 1, then the entry count in a single byte.
    Bytes file = {0, 0, 1, 0, static_cast<unsigned char>(entries.size()), 0};
    // Images follow the header and all entries; with two entries, the first image starts at 6 + 32
    // = 38.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * entries.size());
    for (const Entry& entry : entries) {
        // Only the width modulo 256 fits the entry's byte, so 256 is written as 0 and a reader
        // must take 0 as 256.
        auto side = static_cast<unsigned char>(entry.width % 256);
        file.insert(file.end(), {side, side, 0, 0, 1, 0, 32, 0});
        Append32(file, static_cast<std::uint32_t>(entry.image.size()), false);
        Append32(file, offset, false);
        offset += static_cast<std::uint32_t>(entry.image.size());
    }
    for (const Entry& entry : entries) {
        file.insert(file.end(), entry.image.begin(), entry.image.end());
    }
    return file;
}

TEST(PictureResources, PngSizeReadsTheHeaderAndRefusesWhatIsNotPng) {
    EXPECT_EQ(PngSize(PngHeader(825, 234)), (PictureSize{825, 234}));
    Bytes notPng = PngHeader(16, 16);
    notPng[1] = 'J';
    Bytes noHeaderChunk = PngHeader(16, 16);
    noHeaderChunk[12] = 'X';
    Bytes shortImage = PngHeader(16, 16);
    // Cuts the header inside the height field, bytes 20 to 23.
    shortImage.resize(23);
    for (const Bytes& bad : {notPng, noHeaderChunk, shortImage, PngHeader(0, 16),
                             PngHeader(16, 0x80000000u), Bytes{}}) {
        EXPECT_FALSE(PngSize(bad).has_value());
    }
}

TEST(PictureResources, IconFilesListTheirImagesAnd256IsWrittenAsZero) {
    Bytes file = IconFile({{16, PngHeader(16, 16)}, {256, PngHeader(256, 256)}});
    std::vector<IconImage> images = IconImages(file);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].size, (PictureSize{16, 16}));
    EXPECT_EQ(images[1].size, (PictureSize{256, 256}));
    EXPECT_EQ(images[1].png.size(), PngHeader(256, 256).size());
    // The image is a view into the file, not a copy: it starts after the header, two entries and
    // the first 29-byte image.
    EXPECT_EQ(images[1].png.data(), file.data() + 6 + 32 + PngHeader(16, 16).size());
}

TEST(PictureResources, DamagedIconFilesYieldNoImage) {
    Bytes good = IconFile({{32, PngHeader(32, 32)}});
    Bytes cursor = good;
    cursor[2] = 2;
    Bytes noImages = IconFile({});
    Bytes entriesCutOff = good;
    // One byte short of the single 16-byte entry.
    entriesCutOff.resize(6 + 15);
    Bytes imageCutOff = good;
    imageCutOff.pop_back();
    Bytes offsetBeyondEnd = good;
    // Byte 12 of the entry is the offset's low byte, so offset 22 becomes 255, past the 51-byte
    // file.
    offsetBeyondEnd[6 + 12] = 0xFF;
    // An offset and a size whose sum wraps round 32 bits must not pass as inside the file.
    Bytes sizeWraps = good;
    for (int i = 0; i < 4; ++i) {
        // Bytes 8 to 11 of the entry hold the size, and 0xFFFFFFFF plus offset 22 wraps to 21 in
        // 32 bits.
        sizeWraps[6 + 8 + i] = 0xFF;
    }
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"a cursor file", cursor},
        {"no images", noImages},
        {"entries cut off", entriesCutOff},
        {"image cut off", imageCutOff},
        {"offset beyond the end", offsetBeyondEnd},
        {"size wraps round", sizeWraps},
        {"entry and image differ in size", IconFile({{32, PngHeader(48, 48)}})},
        {"image not PNG", IconFile({{32, Bytes(40, 'x')}})},
        {"one good image, one bad", IconFile({{16, PngHeader(16, 16)}, {32, Bytes(40, 'x')}})},
    };
    // A single bad image empties the whole list, so IconImages is all or nothing.
    for (const auto& [what, file] : cases) {
        EXPECT_TRUE(IconImages(file).empty()) << what;
        EXPECT_FALSE(PickIconImage(file, 32).has_value()) << what;
    }
}

TEST(PictureResources, PickTakesTheSizeElseTheNextLargerElseTheLargest) {
    // Not in size order, as an icon file need not be.
    Bytes file =
        IconFile({{48, PngHeader(48, 48)}, {16, PngHeader(16, 16)}, {32, PngHeader(32, 32)}});
    const struct {
        int pixels;
        int picked;
    } cases[] = {{16, 16}, {32, 32}, {48, 48}, {8, 16}, {20, 32}, {33, 48}, {64, 48}};
    for (const auto& [pixels, picked] : cases) {
        std::optional<IconImage> image = PickIconImage(file, pixels);
        ASSERT_TRUE(image.has_value()) << pixels;
        EXPECT_EQ(image->size.width, picked) << pixels;
    }
}

}  // namespace
