#pragma once

#include <string>
#include <string_view>

// Names that the system compares without regard to case (class, property and device names):
// only ASCII letters fold, as there.
inline char16_t FoldAsciiLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

inline bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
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

// The name with its ASCII letters folded: equal for exactly the names EqualsIgnoringAsciiCase
// takes as equal, so it can key a hash table.
inline std::u16string FoldAsciiCase(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        c = FoldAsciiLetter(c);
    }
    return folded;
}
