#pragma once

#include <algorithm>
#include <string_view>

// A blank of the one trim of the program: the space, the tab, line ends and the vertical tab
// and form feed, in any text of 8- or 16-bit units.
template <typename Char>
constexpr bool IsBlankCharacter(Char c) {
    return c == Char(' ') || c == Char('\t') || c == Char('\r') || c == Char('\n') ||
           c == Char('\v') || c == Char('\f');
}

// `text` without the blanks at its end only.
template <typename Char>
std::basic_string_view<Char> TrimBlanksEnd(std::basic_string_view<Char> text) {
    while (!text.empty() && IsBlankCharacter(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// The one trim of the program: `text` without the blanks around it.
template <typename Char>
std::basic_string_view<Char> TrimBlanks(std::basic_string_view<Char> text) {
    while (!text.empty() && IsBlankCharacter(text.front())) {
        text.remove_prefix(1);
    }
    return TrimBlanksEnd(text);
}

// Other blank sets, named for the formats that need them: the one trim's own blanks as a set;
// the blanks within a line (a CR of a CR LF end included); the space and the tab alone.
inline constexpr std::string_view kAllBlanks = " \t\r\n\v\f";
inline constexpr std::string_view kLineBlanks = " \t\r";
inline constexpr std::string_view kSpaceAndTab = " \t";

// `text` without the characters of `blanks` at its start, or at its end.
inline std::string_view TrimStart(std::string_view text, std::string_view blanks) {
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text;
}
inline std::string_view TrimEnd(std::string_view text, std::string_view blanks) {
    std::size_t last = text.find_last_not_of(blanks);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

inline std::string_view TrimBlanks(std::string_view text) {
    return TrimBlanks<char>(text);
}
inline std::u16string_view TrimBlanks(std::u16string_view text) {
    return TrimBlanks<char16_t>(text);
}
inline std::string_view TrimBlanksEnd(std::string_view text) {
    return TrimBlanksEnd<char>(text);
}
