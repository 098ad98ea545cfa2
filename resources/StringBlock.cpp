/*
 * Walks a block's length-prefixed entries from its start until it reaches the one at the requested
 * position.
 */
#include "resources/StringBlock.h"

#include "base/TextEncoding.h"

std::u16string StringFromBlock(std::span<const unsigned char> block, unsigned position) {
    std::size_t offset = 0;
    for (unsigned index = 0;; ++index) {
        if (offset + 2 > block.size()) {
            return {};
        }
        std::size_t length = Utf16LEUnitAt(block, offset);
        offset += 2;
        // A length that runs past the block's end yields an empty string rather than a partial
        // one.
        if (offset + 2 * length > block.size()) {
            return {};
        }
        if (index == position) {
            return DecodeUtf16LE(block.subspan(offset, 2 * length));
        }
        offset += 2 * length;
    }
}
