/*
 * Reads the 128-byte base block of an EDID. It checks the fixed header and decodes the
 * manufacturer letters and product code. It then walks the four 18-byte descriptors for the
 * preferred timing and the monitor name.
 */
#include "platform/linux/parsers/EdidParser.h"

namespace {

constexpr std::size_t kBaseBlockSize = 128;
constexpr std::string_view kHeader("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8);
// The last descriptor ends at 108 + 18 = 126, inside the base block whose length ParseEdid checks
// first, so each substr is full length.
constexpr std::size_t kDescriptorOffsets[] = {54, 72, 90, 108};
constexpr std::size_t kDescriptorSize = 18;
constexpr unsigned char kMonitorNameTag = 0xFC;

unsigned Byte(std::string_view bytes, std::size_t offset) {
    // The unsigned char cast keeps bytes above 0x7F from turning negative before they are shifted.
    return static_cast<unsigned char>(bytes[offset]);
}

// Three letters of five bits each, 1 = 'A', big-endian in bytes 8 and 9.
std::optional<std::string> ManufacturerId(std::string_view edid) {
    // Letters A, B, C are 1, 2, 3: (1 << 10) | (2 << 5) | 3 = 1091, which is bytes 0x04 and 0x43;
    // the top bit is not read.
    unsigned code = (Byte(edid, 8) << 8) | Byte(edid, 9);
    std::string letters;
    for (int shift : {10, 5, 0}) {
        unsigned letter = (code >> shift) & 0x1F;
        if (letter < 1 || letter > 26) {
            return std::nullopt;
        }
        letters.push_back(static_cast<char>('A' + letter - 1));
    }
    return letters;
}

// Descriptor text: up to 13 characters, ended by a line feed and padded with blanks.
std::optional<std::string> DescriptorText(std::string_view descriptor) {
    std::string text;
    for (std::size_t i = 5; i < kDescriptorSize; ++i) {
        unsigned char c = static_cast<unsigned char>(descriptor[i]);
        // Text starts at byte 5 and may fill 13 bytes, and a NUL also ends it. Unprintable bytes
        // become '?', trailing blanks are cut, and all-blank text gives none.
        if (c == '\n' || c == 0) {
            break;
        }
        text.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    }
    std::size_t last = text.find_last_not_of(' ');
    text.resize(last == std::string::npos ? 0 : last + 1);
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<EdidInfo> ParseEdid(std::string_view bytes) {
    if (bytes.size() < kBaseBlockSize || !bytes.starts_with(kHeader)) {
        return std::nullopt;
    }
    std::optional<std::string> manufacturer = ManufacturerId(bytes);
    if (!manufacturer) {
        return std::nullopt;
    }
    EdidInfo info;
    info.manufacturerId = *manufacturer;
    // Little-endian: bytes 0x34 and 0x12 give 0x1234.
    info.productCode = static_cast<std::uint16_t>(Byte(bytes, 10) | (Byte(bytes, 11) << 8));

    for (std::size_t offset : kDescriptorOffsets) {
        std::string_view descriptor = bytes.substr(offset, kDescriptorSize);
        // A nonzero pixel clock in bytes 0 and 1 marks a detailed timing; zero marks a display
        // descriptor with its tag in byte 3.
        bool isTiming = Byte(descriptor, 0) != 0 || Byte(descriptor, 1) != 0;
        if (isTiming) {
            if (offset == kDescriptorOffsets[0]) {
                // Sizes have twelve bits. Byte 2 = 0x80 with byte 4's high nibble 7 gives 0x780 =
                // 1920; byte 5 = 0x38 with byte 7's high nibble 4 gives 0x438 = 1080.
                info.preferredWidth = Byte(descriptor, 2) | ((Byte(descriptor, 4) & 0xF0) << 4);
                info.preferredHeight = Byte(descriptor, 5) | ((Byte(descriptor, 7) & 0xF0) << 4);
            }
        } else if (Byte(descriptor, 3) == kMonitorNameTag && !info.monitorName) {
            info.monitorName = DescriptorText(descriptor);
        }
    }
    return info;
}
