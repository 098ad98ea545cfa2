#include "platform/linux/parsers/CommandLineParser.h"

#include <vector>

std::optional<std::string> FormatCommandLine(std::string_view cmdline) {
    // A rewritten command line is often padded with NULs after its text.
    while (!cmdline.empty() && cmdline.back() == '\0') {
        cmdline.remove_suffix(1);
    }
    if (cmdline.empty()) {
        return std::nullopt;
    }
    std::vector<std::string_view> arguments;
    for (;;) {
        std::size_t end = cmdline.find('\0');
        arguments.push_back(cmdline.substr(0, end));
        if (end == std::string_view::npos)
            break;
        cmdline.remove_prefix(end + 1);
    }
    if (arguments.size() == 1) {
        return std::string(arguments.front());
    }
    std::string line;
    for (std::string_view argument : arguments) {
        if (!line.empty()) {
            line += ' ';
        }
        bool quote = argument.empty() || argument.find_first_of(" \t") != std::string_view::npos;
        if (quote)
            line += '"';
        line += argument;
        if (quote)
            line += '"';
    }
    return line;
}
