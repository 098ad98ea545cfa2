#include "resources/StringBlock.h"

namespace {

char16_t CodeUnitAt(std::span<const unsigned char> bytes, std::size_t offset) {
    return static_cast<char16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace

std::u16string StringFromBlock(std::span<const unsigned char> block, unsigned position) {
    std::size_t offset = 0;
    for (unsigned index = 0;; ++index) {
        if (offset + 2 > block.size()) {
            return {};
        }
        std::size_t length = CodeUnitAt(block, offset);
        offset += 2;
        if (offset + 2 * length > block.size()) {
            return {};
        }
        if (index == position) {
            std::u16string text(length, u'\0');
            for (std::size_t i = 0; i < length; ++i) {
                text[i] = CodeUnitAt(block, offset + 2 * i);
            }
            return text;
        }
        offset += 2 * length;
    }
}
