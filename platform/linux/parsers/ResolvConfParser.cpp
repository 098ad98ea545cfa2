/*
 * Goes through resolv.conf line by line, cutting off comments. It keeps the first word after each
 * nameserver, in file order. Each search or domain line replaces the domains kept before it.
 */
#include "platform/linux/parsers/ResolvConfParser.h"

#include "base/TextSplit.h"

ResolverSettings ParseResolvConf(std::string_view text) {
    ResolverSettings settings;
    for (std::string_view line : TextLines(text)) {
        // Comments begin with '#' or ';' in the first column and may follow a setting.
        line = line.substr(0, line.find_first_of("#;"));
        std::vector<std::string_view> words = SplitWords(line, kLineBlanks);
        // A keyword with no value is skipped. Extra words after a name server's address are
        // ignored.
        if (words.size() < 2)
            continue;
        if (words[0] == "nameserver") {
            settings.nameServers.emplace_back(words[1]);
        } else if (words[0] == "search" || words[0] == "domain") {
            settings.searchDomains.assign(words.begin() + 1, words.end());
        }
    }
    return settings;
}
