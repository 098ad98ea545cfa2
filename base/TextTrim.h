#pragma once

#include <string_view>

// The one trim of the program: `text` without the blanks around it. Blanks are the space,
// the tab, line ends and the vertical tab and form feed, in any text of 8- or 16-bit units.
template <typename Char>
std::basic_string_view<Char> TrimBlanks(std::basic_string_view<Char> text) {
    auto isBlank = [](Char c) {
        return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') ||
               c == Char('\v') || c == Char('\f');
    };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

inline std::string_view TrimBlanks(std::string_view text) {
    return TrimBlanks<char>(text);
}
inline std::u16string_view TrimBlanks(std::u16string_view text) {
    return TrimBlanks<char16_t>(text);
}
