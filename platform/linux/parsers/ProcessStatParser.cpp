#include "platform/linux/parsers/ProcessStatParser.h"

#include <charconv>

namespace {

// Takes the next blank-separated word off the front of `text`; empty at the end.
std::string_view NextWord(std::string_view& text) {
    std::size_t start = text.find_first_not_of(" \n");
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    std::size_t end = text.find_first_of(" \n", start);
    std::string_view word = text.substr(start, end == std::string_view::npos ? end : end - start);
    text.remove_prefix(start + word.size());
    return word;
}

template <typename Number>
bool ParseNumber(std::string_view word, Number& value) {
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size();
}

}  // namespace

std::optional<ProcessStat> ParseProcessStat(std::string_view text) {
    // The command may hold blanks and parentheses itself, so it runs to the last ')'.
    std::size_t open = text.find(" (");
    std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    ProcessStat stat;
    if (!ParseNumber(text.substr(0, open), stat.processId)) {
        return std::nullopt;
    }
    stat.command = std::string(text.substr(open + 2, close - open - 2));

    // Fields from 3 (the state) on.
    std::string_view rest = text.substr(close + 1);
    int field = 2;
    bool complete = false;
    while (!complete) {
        std::string_view word = NextWord(rest);
        if (word.empty())
            break;
        ++field;
        bool parsed = true;
        switch (field) {
            case 4:
                parsed = ParseNumber(word, stat.parentProcessId);
                break;
            case 14:
                parsed = ParseNumber(word, stat.userTicks);
                break;
            case 15:
                parsed = ParseNumber(word, stat.kernelTicks);
                break;
            case 20:
                parsed = ParseNumber(word, stat.threadCount);
                break;
            case 22:
                parsed = ParseNumber(word, stat.startTicks);
                complete = parsed;
                break;
            default:
                break;
        }
        if (!parsed) {
            return std::nullopt;
        }
    }
    if (!complete) {
        return std::nullopt;
    }
    return stat;
}
