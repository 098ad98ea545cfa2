/*
 * Breaks one script line into tokens for the script readers and parses the decimal numbers they
 * contain. Tokenize scans left to right, chooses a branch by the current character and appends to
 * `tokens` without clearing it; ParseNumber accepts only plain digit strings.
 */
#include "resources/compiler/ScriptTokens.h"

#include <cctype>

namespace {

bool IsSeparator(char c) {
    return c == ',' || c == '|';
}

}  // namespace

bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& problem) {
    std::size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (IsSeparator(c)) {
            tokens.push_back(Token{std::string(1, c), false});
            ++i;
        } else if (c == '"') {
            Token token{"", true};
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char d = line[i++];
                // A quote followed by another quote is one literal quote and the string goes on:
                // `"say ""hi"""` gives say "hi".
                if (d == '"') {
                    if (i < line.size() && line[i] == '"') {
                        token.text.push_back('"');
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (d != '\\') {
                    token.text.push_back(d);
                    continue;
                }
                // A backslash as the last character leaves `closed` false, so it is reported as a
                // string without closing quote.
                if (i >= line.size()) {
                    break;
                }
                char escaped = line[i++];
                switch (escaped) {
                    case 'n':
                        token.text.push_back('\n');
                        break;
                    case 't':
                        token.text.push_back('\t');
                        break;
                    case '\\':
                        token.text.push_back('\\');
                        break;
                    case '"':
                        token.text.push_back('"');
                        break;
                    default:
                        problem = std::string("unknown escape \\") + escaped;
                        return false;
                }
            }
            if (!closed) {
                problem = "string without closing quote";
                return false;
            }
            tokens.push_back(std::move(token));
        } else {
            std::size_t start = i;
            // A word ends at whitespace, a quote or a separator, so `a"b"` splits into the word a
            // and the quoted b.
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) &&
                   line[i] != '"' && !IsSeparator(line[i])) {
                ++i;
            }
            tokens.push_back(Token{line.substr(start, i - start), false});
        }
    }
    return true;
}

std::optional<unsigned long> ParseNumber(const std::string& word) {
    // At most nine digits keeps the value below one billion, so std::stoul cannot overflow; signs,
    // spaces and hex are refused by the digit check.
    if (word.empty() || word.size() > 9) {
        return std::nullopt;
    }
    for (char c : word) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return std::nullopt;
        }
    }
    return std::stoul(word);
}
