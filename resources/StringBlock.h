#pragma once

#include <span>
#include <string>

// String resources are stored in blocks of 16: block id / 16 + 1 holds string id at position
// id % 16, each string a 16-bit little-endian length followed by that many UTF-16LE code units.
inline constexpr unsigned kStringsPerBlock = 16;

inline unsigned StringBlockNumber(unsigned id) {
    return id / kStringsPerBlock + 1;
}

// The string at `position` in a block; empty when it is empty or the block is cut short.
std::u16string StringFromBlock(std::span<const unsigned char> block, unsigned position);
