// Parses any input, writes the document, parses that text and writes it again: the two written
// texts must be the same, and nothing may crash, leak or read out of bounds on the way.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "report/NXmlParser.h"

namespace {

// The first byte chooses how the rest becomes text: even, one code unit per byte (tags are easy
// to reach); odd, little-endian byte pairs (any code unit, surrogates included).
std::u16string ToText(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    if (size == 0) {
        return text;
    }
    bool pairs = (data[0] & 1) != 0;
    for (std::size_t i = 1; i < size; i += pairs ? 2 : 1) {
        if (pairs && i + 1 < size) {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
        } else {
            text.push_back(static_cast<char16_t>(data[i]));
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    NXmlParser first;
    first.Parse(ToText(data, size));
    std::u16string written = first.WriteDocument();

    NXmlParser second;
    second.Parse(written);
    if (second.WriteDocument() != written) {
        std::fprintf(stderr, "written text does not read back to the same text\n");
        std::abort();
    }
    return 0;
}
