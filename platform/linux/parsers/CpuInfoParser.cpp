/*
 * Reads /proc/cpuinfo as blocks of "key : value" lines. A new entry starts at the first keyed line
 * after a blank one, and SetField fills it field by field. Entries without a processor number are
 * dropped at the end.
 */
#include "platform/linux/parsers/CpuInfoParser.h"

#include <algorithm>

#include "base/NumberText.h"
#include "base/TextSplit.h"
#include "base/TextTrim.h"

namespace {

std::optional<std::string> NonEmpty(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return std::string(text);
}

// "512 KB"; none for any other unit or form.
std::optional<std::uint32_t> Kilobytes(std::string_view text) {
    // "512 KB" gives 512; "1 MB" or "512KB" gives none.
    constexpr std::string_view kUnit = " KB";
    if (!text.ends_with(kUnit)) {
        return std::nullopt;
    }
    return ParseNumber<std::uint32_t>(text.substr(0, text.size() - kUnit.size()));
}

// Keys are compared exactly after trimming. Unknown keys are ignored, and a key repeated within a
// block replaces the earlier value.
void SetField(CpuInfoEntry& entry, std::string_view key, std::string_view value) {
    if (key == "processor") {
        entry.processor = ParseNumber<std::uint32_t>(value);
    } else if (key == "vendor_id") {
        entry.vendorId = NonEmpty(value);
    } else if (key == "model name") {
        entry.modelName = NonEmpty(value);
    } else if (key == "cpu family") {
        entry.family = ParseNumber<std::uint32_t>(value);
    } else if (key == "model") {
        entry.model = ParseNumber<std::uint32_t>(value);
    } else if (key == "stepping") {
        entry.stepping = ParseNumber<std::uint32_t>(value);
    } else if (key == "cpu MHz") {
        entry.megahertz = ParseNumber<double>(value);
    } else if (key == "physical id") {
        entry.physicalId = ParseNumber<std::uint32_t>(value);
    } else if (key == "core id") {
        entry.coreId = ParseNumber<std::uint32_t>(value);
    } else if (key == "cache size") {
        entry.cacheKilobytes = Kilobytes(value);
    } else if (key == "flags") {
        // A second flags line replaces the first list rather than adding to it.
        std::vector<std::string_view> words = SplitWords(value, kSpaceSeparator);
        entry.flags.emplace(words.begin(), words.end());
    }
}

}  // namespace

bool CpuInfoEntry::HasFlag(std::string_view flag) const {
    // False when the block had no flags line; otherwise a linear search of the words.
    return flags && std::find(flags->begin(), flags->end(), flag) != flags->end();
}

std::vector<CpuInfoEntry> ParseCpuInfo(std::string_view text) {
    std::vector<CpuInfoEntry> entries;
    bool inBlock = false;
    for (std::string_view line : TextLines(text)) {
        std::size_t colon = line.find(':');
        // A blank line ends the block. A nonblank line without a colon is skipped but keeps the
        // block open, so the next keyed line still belongs to it.
        if (TrimBlanks(line).empty() || colon == std::string_view::npos) {
            inBlock = inBlock && !TrimBlanks(line).empty();
            continue;
        }
        if (!inBlock) {
            entries.emplace_back();
            inBlock = true;
        }
        SetField(entries.back(), TrimBlanks(line.substr(0, colon)),
                 TrimBlanks(line.substr(colon + 1)));
    }
    // Erased after the loop, so a block without a processor line is still read to its end and then
    // dropped.
    std::erase_if(entries, [](const CpuInfoEntry& entry) { return !entry.processor; });
    return entries;
}
