#pragma once

#include <string>
#include <string_view>

// Names that the system compares without regard to case (class, property and device names,
// header and setting names): only ASCII letters fold, as there, in 8- and 16-bit text alike.
template <typename Char>
constexpr Char FoldAsciiLetter(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? Char(c + 32) : c;
}

// The letter in upper case where the system shows a name so (computer names, hardware
// addresses): again only ASCII letters change.
template <typename Char>
constexpr Char UpperAsciiLetter(Char c) {
    return (c >= Char('a') && c <= Char('z')) ? Char(c - 32) : c;
}

template <typename Char>
bool EqualsIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAsciiLetter(a[i]) != FoldAsciiLetter(b[i])) {
            return false;
        }
    }
    return true;
}

inline bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    return EqualsIgnoringAsciiCase<char16_t>(a, b);
}
inline bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return EqualsIgnoringAsciiCase<char>(a, b);
}

inline bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// The name with its ASCII letters folded: equal for exactly the names EqualsIgnoringAsciiCase
// takes as equal, so it can key a hash table.
inline std::u16string FoldAsciiCase(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        c = FoldAsciiLetter(c);
    }
    return folded;
}
