#include "platform/linux/parsers/DpkgStatusParser.h"

#include <algorithm>
#include <charconv>

#include "base/TextTrim.h"

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

bool SameFieldName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
        if (x != y) {
            return false;
        }
    }
    return true;
}

std::optional<std::uint32_t> ParseKiB(std::string_view text) {
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

void SetField(DpkgPackage& package, std::string_view field, std::string_view value) {
    if (SameFieldName(field, "Package")) {
        package.name = value;
    } else if (SameFieldName(field, "Status")) {
        package.status = value;
    } else if (SameFieldName(field, "Architecture")) {
        package.architecture = value;
    } else if (SameFieldName(field, "Multi-Arch")) {
        package.multiArch = value;
    } else if (SameFieldName(field, "Version")) {
        package.version = value;
    } else if (SameFieldName(field, "Maintainer")) {
        package.maintainer = value;
    } else if (SameFieldName(field, "Homepage")) {
        package.homepage = value;
    } else if (SameFieldName(field, "Installed-Size")) {
        package.installedSizeKiB = ParseKiB(value);
    }
}

}  // namespace

std::vector<DpkgPackage> ParseDpkgStatus(std::string_view text) {
    std::vector<DpkgPackage> packages;
    DpkgPackage current;
    bool inParagraph = false;
    auto finishParagraph = [&] {
        if (inParagraph && !current.name.empty()) {
            packages.push_back(std::move(current));
        }
        current = DpkgPackage{};
        inParagraph = false;
    };

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;

        if (TrimBlanks(line).empty()) {
            finishParagraph();
            continue;
        }
        inParagraph = true;
        // Continuation lines belong to multi-line fields (Description, Conffiles), none of
        // which is read here; a colon inside them is not a field.
        if (line.front() == ' ' || line.front() == '\t') {
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        SetField(current, TrimBlanks(line.substr(0, colon)), TrimBlanks(line.substr(colon + 1)));
    }
    finishParagraph();
    return packages;
}

bool HasFilesInstalled(std::string_view status) {
    static constexpr std::string_view kFilesInstalled[] = {
        "installed", "half-configured", "unpacked", "triggers-awaited", "triggers-pending"};
    // The three words may be separated by any run of blanks.
    std::string_view words[3];
    std::size_t count = 0;
    std::size_t position = 0;
    while (position < status.size()) {
        if (IsBlank(status[position])) {
            ++position;
            continue;
        }
        std::size_t end = position;
        while (end < status.size() && !IsBlank(status[end])) {
            ++end;
        }
        if (count == std::size(words)) {
            return false;
        }
        words[count++] = status.substr(position, end - position);
        position = end;
    }
    return count == std::size(words) &&
           std::find(std::begin(kFilesInstalled), std::end(kFilesInstalled), words[2]) !=
               std::end(kFilesInstalled);
}
