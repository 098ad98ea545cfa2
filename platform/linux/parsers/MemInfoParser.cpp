#include "platform/linux/parsers/MemInfoParser.h"

#include <charconv>

std::map<std::string, std::uint64_t, std::less<>> ParseMemInfo(std::string_view text) {
    std::map<std::string, std::uint64_t, std::less<>> values;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            continue;
        }
        std::string_view rest = line.substr(colon + 1);
        std::size_t digits = rest.find_first_not_of(' ');
        if (digits == std::string_view::npos) {
            continue;
        }
        rest.remove_prefix(digits);
        std::uint64_t number = 0;
        auto [next, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
        if (error != std::errc() || next == rest.data()) {
            continue;
        }
        values.insert_or_assign(std::string(line.substr(0, colon)), number);
    }
    return values;
}
