#include "platform/linux/parsers/CpuInfoParser.h"

#include <algorithm>
#include <charconv>

#include "base/TextTrim.h"

namespace {

std::optional<std::uint32_t> Number(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> Decimal(std::string_view text) {
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string> NonEmpty(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return std::string(text);
}

// "512 KB"; none for any other unit or form.
std::optional<std::uint32_t> Kilobytes(std::string_view text) {
    constexpr std::string_view kUnit = " KB";
    if (!text.ends_with(kUnit)) {
        return std::nullopt;
    }
    return Number(text.substr(0, text.size() - kUnit.size()));
}

std::vector<std::string> Words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string_view::npos) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

void SetField(CpuInfoEntry& entry, std::string_view key, std::string_view value) {
    if (key == "processor") {
        entry.processor = Number(value);
    } else if (key == "vendor_id") {
        entry.vendorId = NonEmpty(value);
    } else if (key == "model name") {
        entry.modelName = NonEmpty(value);
    } else if (key == "cpu family") {
        entry.family = Number(value);
    } else if (key == "model") {
        entry.model = Number(value);
    } else if (key == "stepping") {
        entry.stepping = Number(value);
    } else if (key == "cpu MHz") {
        entry.megahertz = Decimal(value);
    } else if (key == "physical id") {
        entry.physicalId = Number(value);
    } else if (key == "core id") {
        entry.coreId = Number(value);
    } else if (key == "cache size") {
        entry.cacheKilobytes = Kilobytes(value);
    } else if (key == "flags") {
        entry.flags = Words(value);
    }
}

}  // namespace

bool CpuInfoEntry::HasFlag(std::string_view flag) const {
    return flags && std::find(flags->begin(), flags->end(), flag) != flags->end();
}

std::vector<CpuInfoEntry> ParseCpuInfo(std::string_view text) {
    std::vector<CpuInfoEntry> entries;
    bool inBlock = false;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        std::size_t colon = line.find(':');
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
    std::erase_if(entries, [](const CpuInfoEntry& entry) { return !entry.processor; });
    return entries;
}
