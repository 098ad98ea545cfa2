#include "platform/linux/parsers/CommandLineParser.h"

#include <vector>

namespace {

// Blanks separate arguments when the line is read back; any other character at or below the
// space becomes a space in the report text, so it must be quoted too.
bool NeedsQuotes(std::string_view argument) {
    if (argument.empty()) {
        return true;
    }
    for (char c : argument) {
        if (c == '"' || static_cast<unsigned char>(c) <= ' ') {
            return true;
        }
    }
    return false;
}

// An argument as Windows programs read one back: inside double quotes, backslashes stand for
// themselves except in a run before a quote, which is written doubled; the quote itself then
// gets one more backslash. A run at the end is doubled before the closing quote.
void AppendQuoted(std::string& line, std::string_view argument) {
    if (!NeedsQuotes(argument)) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            line.append(backslashes * 2 + 1, '\\');
        } else {
            line.append(backslashes, '\\');
        }
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\');
    line += '"';
}

}  // namespace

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
        AppendQuoted(line, argument);
    }
    return line;
}
