#include "platform/linux/parsers/ResolvConfParser.h"

namespace {

std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    while (true) {
        std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t\r", start);
        words.emplace_back(line.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            break;
        line.remove_prefix(end);
    }
    return words;
}

}  // namespace

ResolverSettings ParseResolvConf(std::string_view text) {
    ResolverSettings settings;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        // Comments begin with '#' or ';' in the first column and may follow a setting.
        line = line.substr(0, line.find_first_of("#;"));
        std::vector<std::string> words = Words(line);
        if (words.size() < 2)
            continue;
        if (words[0] == "nameserver") {
            settings.nameServers.push_back(words[1]);
        } else if (words[0] == "search" || words[0] == "domain") {
            settings.searchDomains.assign(words.begin() + 1, words.end());
        }
    }
    return settings;
}
