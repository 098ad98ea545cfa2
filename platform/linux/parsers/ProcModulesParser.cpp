#include "platform/linux/parsers/ProcModulesParser.h"

std::vector<std::string> ParseProcModules(std::string_view text) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        std::string_view line =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view name = line.substr(0, line.find(' '));
        // A line without its fields is no module's: a file cut short ends in one.
        if (!name.empty() && name.size() < line.size()) {
            names.emplace_back(name);
        }
    }
    return names;
}
