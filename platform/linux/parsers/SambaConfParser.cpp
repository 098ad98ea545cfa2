/*
 * Joins continued lines, then walks them while tracking whether the current section is [global].
 * Each global setting's name is compared with the wanted name in Canonical form, and the last
 * matching line wins.
 */
#include "platform/linux/parsers/SambaConfParser.h"

#include <vector>

#include "base/TextCompare.h"
#include "base/TextSplit.h"
#include "base/TextTrim.h"

namespace {

// Lower case without blanks: the form Samba compares names in.
std::string Canonical(std::string_view name) {
    std::string canonical;
    for (char c : name) {
        if (c != ' ' && c != '\t') {
            canonical += FoldAsciiLetter(c);
        }
    }
    return canonical;
}

// The logical lines: continuation backslashes joined.
std::vector<std::string> LogicalLines(std::string_view text) {
    std::vector<std::string> lines;
    std::string pending;
    for (std::string_view line : TextLines(text)) {
        // A continued line goes on after the text before its backslash.
        std::string_view piece = TrimBlanks(line);
        if (piece.ends_with('\\')) {
            pending += piece.substr(0, piece.size() - 1);
            continue;
        }
        pending += piece;
        lines.push_back(std::move(pending));
        pending.clear();
    }
    // A final line that ends in a backslash keeps its text instead of being dropped.
    if (!pending.empty()) {
        lines.push_back(std::move(pending));
    }
    return lines;
}

}  // namespace

std::optional<std::string> FindSambaGlobalSetting(std::string_view text, std::string_view name) {
    std::string wanted = Canonical(name);
    // Starts true so that settings before any section header count as global.
    bool global = true;
    std::optional<std::string> value;
    for (const std::string& logical : LogicalLines(text)) {
        std::string_view line = TrimBlanks(logical);
        if (line.empty() || line.front() == '#' || line.front() == ';')
            continue;
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            // A header without ']' counts as a non-global section, so its settings are skipped
            // until the next header.
            global =
                close != std::string_view::npos && Canonical(line.substr(1, close - 1)) == "global";
            continue;
        }
        std::size_t equals = line.find('=');
        // Lines without '=' and lines outside [global] are ignored.
        if (!global || equals == std::string_view::npos)
            continue;
        if (Canonical(line.substr(0, equals)) == wanted) {
            // Each later match overwrites the value, so the last occurrence wins. The trimmed
            // value may be empty.
            value = std::string(TrimBlanks(line.substr(equals + 1)));
        }
    }
    return value;
}
