#include "platform/linux/parsers/KeyValueParser.h"

std::map<std::string, std::string, std::less<>> ParseKeyValueLines(std::string_view text) {
    std::map<std::string, std::string, std::less<>> values;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::size_t equals = line.find('=');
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
