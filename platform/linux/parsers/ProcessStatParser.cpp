/*
 * Splits one /proc/<pid>/stat line into the fields ProcessStat keeps. The id comes before " (",
 * and the command runs up to the last ')'. The blank-separated words after it are then counted
 * from field 3 until field 22 has been read.
 */
#include "platform/linux/parsers/ProcessStatParser.h"

#include "base/NumberText.h"
#include "base/TextSplit.h"

std::optional<ProcessStat> ParseProcessStat(std::string_view text) {
    // The command may hold blanks and parentheses itself, so it runs to the last ')'.
    std::size_t open = text.find(" (");
    // The last ')' ends the command. For example, "12 (a) b) S 1 ..." gives the command "a) b".
    std::size_t close = text.rfind(')');
    // A ')' before the " (" means the line has no command in parentheses.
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
    // Starts at 2 because the id and command are fields 1 and 2. Each word raises it first, so the
    // first word after ')' is field 3.
    int field = 2;
    bool complete = false;
    while (!complete) {
        std::string_view word = TakeWord(rest, " \n");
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
                // Field 22 is the last one kept, so reading it ends the loop and later fields are
                // never looked at.
                complete = parsed;
                break;
            default:
                break;
        }
        if (!parsed) {
            return std::nullopt;
        }
    }
    // Text that ends before field 22 gives none, even when the earlier fields were read.
    if (!complete) {
        return std::nullopt;
    }
    return stat;
}
