/*
 * Splits the text into lines and keeps each "KEY=VALUE" pair in a map ordered by key. The
 * std::less<> comparator lets callers look keys up with a string_view without building a string.
 */
#include "platform/linux/parsers/KeyValueParser.h"

#include "base/TextSplit.h"

std::map<std::string, std::string, std::less<>> ParseKeyValueLines(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    for (std::string_view line : TextLines(text)) {
        // A CRLF line end would otherwise leave '\r' at the end of the value, and the closing
        // quote would then not be seen.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::size_t equals = line.find('=');
        // A line whose '=' comes first has an empty key and is passed over.
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos ||
            equals == 0) {
            continue;
        }
        std::string_view value = line.substr(equals + 1);
        bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                      value.back() == value.front();
        if (quoted) {
            value = value.substr(1, value.size() - 2);
        }
        values.insert_or_assign(std::string(line.substr(0, equals)), std::string(value));
    }
    return values;
}
