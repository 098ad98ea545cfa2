/*
 * Reads a file's version resource, from any VersionResources source, in two ways.
 * GetFileProductVersion takes the ProductVersion string of the first English translation, found
 * through QueryVersionString, and parses it into four numbers with ScanVersionNumbers.
 * GetFileFixedVersion formats the fixed block's product version instead.
 */
#include "platform/version/VersionResource.h"

#include <string>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"

namespace {

// Fills the eight digits from the right, so the lowest nibble is the last digit: 0x040904B0 gives
// "040904b0". A block named in uppercase still matches because the lookup ignores case.
std::u16string HexBlockName(std::uint32_t translation) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name(8, '0');
    for (int i = 7; i >= 0; --i) {
        name[static_cast<std::size_t>(i)] = kDigits[translation & 0xF];
        translation >>= 4;
    }
    return AsciiToUtf16(name);
}

// As "%d.%d.%d.%d" scans: each number is optional decimal digits after optional blanks, and
// the scan stops at the first part that does not fit.
void ScanVersionNumbers(std::u16string_view text, std::uint32_t (&numbers)[4]) {
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            // A blank is allowed only after a dot. "5.1 .2600" gives 5 and 1, then stops at the
            // blank, leaving 0 and 0.
            if (at >= text.size() || text[at] != u'.') {
                return;
            }
            ++at;
        }
        while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
            ++at;
        }
        std::size_t start = at;
        std::uint32_t value = 0;
        while (at < text.size() && text[at] >= u'0' && text[at] <= u'9') {
            value = value * 10 + static_cast<std::uint32_t>(text[at] - u'0');
            ++at;
        }
        // A part with no digits ends the scan. Its number and all later ones keep the zeros the
        // caller set.
        if (at == start) {
            return;
        }
        numbers[part] = value;
    }
}

}  // namespace

std::optional<std::u16string> QueryVersionString(const VersionResource& resource,
                                                 std::uint32_t translation,
                                                 std::u16string_view name) {
    std::u16string block = HexBlockName(translation);
    // Each block is compared in turn, so a match is found whatever case the block name is in.
    for (const auto& [blockName, strings] : resource.strings) {
        if (!EqualsIgnoringAsciiCase(blockName, block)) {
            continue;
        }
        for (const auto& [stringName, value] : strings) {
            if (EqualsIgnoringAsciiCase(stringName, name)) {
                return value;
            }
        }
    }
    return std::nullopt;
}

bool GetFileProductVersion(VersionResources& source, std::u16string_view filePath,
                           std::u16string* outText, std::size_t outTextSize,
                           std::uint32_t* outMajor, std::uint32_t* outMinor,
                           std::uint32_t* outBuild, std::uint32_t* outRevision) {
    std::optional<VersionResource> resource = source.GetFileVersionInfo(filePath);
    if (!resource) {
        return false;
    }
    for (std::uint32_t translation : resource->translations) {
        // The language sits in the high 16 bits. The primary language is its low ten bits, so
        // 0x0409 and 0x0809 both give 9.
        std::uint32_t language = translation >> 16;
        if ((language & 0x3FF) != 9) {
            continue;
        }
        std::u16string text =
            QueryVersionString(*resource, translation, u"ProductVersion").value_or(u"");
        if (outText) {
            *outText = text.substr(0, outTextSize);
        }
        // Zeroed first, so numbers the text lacks come out as 0. "6.0 beta" gives 6, 0, 0, 0.
        std::uint32_t numbers[4] = {0, 0, 0, 0};
        ScanVersionNumbers(text, numbers);
        std::uint32_t* outputs[4] = {outMajor, outMinor, outBuild, outRevision};
        for (int i = 0; i < 4; ++i) {
            if (outputs[i]) {
                *outputs[i] = numbers[i];
            }
        }
        // The outputs are written even when the result is false. "0.9" yields 0 and 9 but returns
        // false.
        return numbers[0] != 0;
    }
    // Reached when no translation is English, and also when the list is empty. Nothing is written
    // in that case.
    return true;
}

std::optional<std::u16string> GetFileFixedVersion(VersionResources& source,
                                                  std::u16string_view filePath) {
    std::optional<VersionResource> resource = source.GetFileVersionInfo(filePath);
    if (!resource || !resource->fixed) {
        return std::nullopt;
    }
    const FixedFileVersion& fixed = *resource->fixed;
    // For example, productVersionMS 0x00050001 and productVersionLS 0x0A280000 give "5.1.2600.0".
    std::uint32_t parts[4] = {fixed.productVersionMS >> 16, fixed.productVersionMS & 0xFFFF,
                              fixed.productVersionLS >> 16, fixed.productVersionLS & 0xFFFF};
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            text += '.';
        }
        text += std::to_string(parts[i]);
    }
    return AsciiToUtf16(text);
}
