/*
 * Walks the configuration line by line, tracking which "[section]" is open and how deep the braces
 * go. It returns the first matching relation found at the top level of the wanted section.
 */
#include "platform/linux/parsers/Krb5ConfParser.h"

#include "base/TextSplit.h"
#include "base/TextTrim.h"

std::optional<std::string> FindKrb5Relation(std::string_view text, std::string_view section,
                                            std::string_view name) {
    bool inSection = false;
    int braceDepth = 0;
    for (std::string_view untrimmed : TextLines(text)) {
        std::string_view line = TrimBlanks(untrimmed);

        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        // Section headers count only outside braces. With section "realms", the line "[realms]"
        // opens it; any other header, or one without ']', closes it.
        if (line.front() == '[' && braceDepth == 0) {
            std::size_t close = line.find(']');
            inSection = close != std::string_view::npos && line.substr(1, close - 1) == section;
            continue;
        }
        if (line.front() == '}') {
            // A stray '}' never drives the depth below zero, so relations after it are still
            // found.
            braceDepth = braceDepth > 0 ? braceDepth - 1 : 0;
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        // A line such as "EXAMPLE.COM = {" opens a subsection, and its relations are passed over
        // until the matching "}" line.
        if (value == "{") {
            ++braceDepth;
            continue;
        }
        if (inSection && braceDepth == 0 && TrimBlanks(line.substr(0, equals)) == name) {
            return std::string(value);
        }
    }
    return std::nullopt;
}
