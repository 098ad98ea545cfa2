#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/TextTrim.h"

// Words and lines of 8-bit text, as the system's files and tools write them.

// Words are separated by one of the blank sets of TextTrim.h, or by the space alone where a tab
// or a line end belongs to the word (the kernel's lists).
inline constexpr std::string_view kSpaceSeparator = " ";

// Takes the next word off the front of `text`, after any separators before it; empty when only
// separators are left (and `text` is then empty too).
std::string_view TakeWord(std::string_view& text, std::string_view separators);

// The words of `text` between runs of `separators`.
std::vector<std::string_view> SplitWords(std::string_view text, std::string_view separators);

// The lines of `text`, each without its '\n' (a '\r' before it stays the line's): a last line
// without an end is a line; an end at the very end starts none. For `for (line : TextLines(t))`.
class TextLines {
public:
    explicit TextLines(std::string_view text) : m_text(text) {}

    class Iterator {
    public:
        // The end.
        Iterator() = default;
        explicit Iterator(std::string_view text) : m_rest(text), m_done(false) { Advance(); }

        std::string_view operator*() const { return m_line; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        bool operator==(const Iterator& other) const {
            return m_done == other.m_done && (m_done || m_line.data() == other.m_line.data());
        }

    private:
        void Advance() {
            if (m_rest.empty()) {
                m_done = true;
                m_line = {};
                return;
            }
            std::size_t end = m_rest.find('\n');
            m_line = m_rest.substr(0, end);
            m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end + 1);
        }

        std::string_view m_rest;
        std::string_view m_line;
        bool m_done = true;
    };

    Iterator begin() const { return Iterator(m_text); }
    Iterator end() const { return Iterator(); }

private:
    std::string_view m_text;
};

// The line that starts at `start` (up to its '\n' or the end of `text`).
std::string_view LineAt(std::string_view text, std::size_t start);
