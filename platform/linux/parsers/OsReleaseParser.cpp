/*
 * Scans every non-comment line for "KEY=" and unquotes the value of each match, so the last
 * assignment is the one returned.
 */
#include "platform/linux/parsers/OsReleaseParser.h"

#include "base/TextSplit.h"

namespace {

std::string Unquote(std::string_view value) {
    // Trailing blanks are removed first so that a quoted value followed by spaces still ends with
    // its quote. Single-quoted text is taken literally.
    value = TrimEnd(value, kLineBlanks);
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        return std::string(value.substr(1, value.size() - 2));
    }
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
        std::string text;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // A backslash is dropped and the character after it is kept, so "a\"b" gives a"b. A
            // lone backslash at the end stays.
            if (value[i] == '\\' && i + 1 < value.size()) {
                ++i;
            }
            text += value[i];
        }
        return text;
    }
    return std::string(value);
}

}  // namespace

std::optional<std::string> FindOsReleaseValue(std::string_view text, std::string_view key) {
    std::optional<std::string> found;
    for (std::string_view line : TextLines(text)) {
        line = TrimStart(line, kSpaceAndTab);
        if (line.empty() || line.front() == '#')
            continue;
        // The '=' must follow the key directly, so key "ID" does not match "ID_LIKE=fedora".
        if (line.starts_with(key) && line.substr(key.size()).starts_with('=')) {
            found = Unquote(line.substr(key.size() + 1));
        }
    }
    return found;
}
