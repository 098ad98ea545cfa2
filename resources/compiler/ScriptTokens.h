#pragma once

#include <optional>
#include <string>
#include <vector>

// The words of one line of a resource script.
struct Token {
    std::string text;
    bool quoted = false;

    // An unquoted word equal to `word`.
    bool Is(const char* word) const { return !quoted && text == word; }
};

// Splits one line into words, quoted strings and the separators `,` and `|`; `//` outside
// quotes ends the line. Inside quotes `""` stands for one quote, and \n, \t, \\ and \" are
// escapes. Fails with `problem` for an unknown escape or a string left open.
bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& problem);

// A decimal number of at most nine digits.
std::optional<unsigned long> ParseNumber(const std::string& word);
