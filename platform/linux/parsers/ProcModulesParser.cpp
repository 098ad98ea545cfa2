#include "platform/linux/parsers/ProcModulesParser.h"

#include "base/TextSplit.h"

std::vector<std::string> ParseProcModules(std::string_view text) {
    std::vector<std::string> names;
    for (std::string_view line : TextLines(text)) {
        std::string_view name = line.substr(0, line.find(' '));
        // A line without its fields is no module's: a file cut short ends in one.
        if (!name.empty() && name.size() < line.size()) {
            names.emplace_back(name);
        }
    }
    return names;
}
