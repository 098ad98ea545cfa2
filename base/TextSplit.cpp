/*
 * Splits 8-bit text into words and lines as views into the caller's text, which must outlive them;
 * SplitWords repeats TakeWord until it yields an empty word.
 */
#include "base/TextSplit.h"

#include <algorithm>

std::string_view TakeWord(std::string_view& text, std::string_view separators) {
    std::size_t start = text.find_first_not_of(separators);
    if (start == std::string_view::npos) {
        text = {};
        return {};
    }
    // No separator after the word gives npos, clamped so the word runs to the end.
    std::size_t end = std::min(text.find_first_of(separators, start), text.size());
    std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> words;
    for (std::string_view word = TakeWord(text, separators); !word.empty();
         word = TakeWord(text, separators)) {
        words.push_back(word);
    }
    return words;
}

std::string_view LineAt(std::string_view text, std::size_t start) {
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}
