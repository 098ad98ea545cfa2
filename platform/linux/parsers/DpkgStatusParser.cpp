/*
 * Splits the dpkg status file into paragraphs separated by blank lines. SetField collects each
 * paragraph's fields into a DpkgPackage, which is kept only when it names a package.
 * HasFilesInstalled then judges a parsed Status value.
 */
#include "platform/linux/parsers/DpkgStatusParser.h"

#include <algorithm>

#include "base/NumberText.h"
#include "base/TextCompare.h"
#include "base/TextSplit.h"
#include "base/TextTrim.h"

namespace {

void SetField(DpkgPackage& package, std::string_view field, std::string_view value) {
    // A field repeated within a paragraph keeps its last value.
    if (EqualsIgnoringAsciiCase(field, "Package")) {
        package.name = value;
    } else if (EqualsIgnoringAsciiCase(field, "Status")) {
        package.status = value;
    } else if (EqualsIgnoringAsciiCase(field, "Architecture")) {
        package.architecture = value;
    } else if (EqualsIgnoringAsciiCase(field, "Multi-Arch")) {
        package.multiArch = value;
    } else if (EqualsIgnoringAsciiCase(field, "Version")) {
        package.version = value;
    } else if (EqualsIgnoringAsciiCase(field, "Maintainer")) {
        package.maintainer = value;
    } else if (EqualsIgnoringAsciiCase(field, "Homepage")) {
        package.homepage = value;
    } else if (EqualsIgnoringAsciiCase(field, "Installed-Size")) {
        package.installedSizeKiB = ParseNumber<std::uint32_t>(value);
    }
}

}  // namespace

std::vector<DpkgPackage> ParseDpkgStatus(std::string_view text) {
    std::vector<DpkgPackage> packages;
    DpkgPackage current;
    bool inParagraph = false;
    // Called at each blank line and once after the loop, so a last paragraph without a trailing
    // blank line is kept. Current is reset on every call, including after the move.
    auto finishParagraph = [&] {
        if (inParagraph && !current.name.empty()) {
            packages.push_back(std::move(current));
        }
        current = DpkgPackage{};
        inParagraph = false;
    };

    for (std::string_view line : TextLines(text)) {
        // Runs of blank lines are harmless: inParagraph is already false, so nothing is pushed.
        if (TrimBlanks(line).empty()) {
            finishParagraph();
            continue;
        }
        // Set before the continuation check, so a paragraph made only of continuation lines still
        // counts as started, yet is dropped for lacking a name.
        inParagraph = true;
        // Continuation lines belong to multi-line fields (Description, Conffiles), none of
        // which is read here; a colon inside them is not a field.
        if (line.front() == ' ' || line.front() == '\t') {
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            // A line without a colon is neither a field nor a continuation and is skipped.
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
    std::vector<std::string_view> words = SplitWords(status, kLineBlanks);
    // "install ok installed" passes. "deinstall ok config-files" fails on its third word, and
    // "install ok" fails on its word count.
    return words.size() == 3 && std::find(std::begin(kFilesInstalled), std::end(kFilesInstalled),
                                          words[2]) != std::end(kFilesInstalled);
}
