/*
 * Parses a labels file into a map from keys to texts and substitutes those texts, XML-escaped,
 * into the @@key@@ placeholders of a template. ReadLabels must fill the map before
 * SubstituteLabels runs. SubstituteLabels records each key it filled in the caller's used set, and
 * gathers every key that has no label so that one failure reports them all.
 */
#include "resources/compiler/LabelledText.h"

#include <cctype>
#include <sstream>

#include "base/TextEncoding.h"
#include "base/TextTrim.h"

namespace {

// The same characters are allowed in keys of the labels file and in placeholder keys of the
// template.
bool IsKeyCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.';
}

void AppendEscaped(std::string& output, const std::string& text) {
    for (char c : text) {
        switch (c) {
            case '&':
                output += "&amp;";
                break;
            case '<':
                output += "&lt;";
                break;
            case '>':
                output += "&gt;";
                break;
            case '"':
                output += "&quot;";
                break;
            case '\'':
                output += "&apos;";
                break;
            default:
                output.push_back(c);
        }
    }
}

}  // namespace

bool ReadLabels(const std::string& labelsText, const std::string& labelsName, Labels& labels,
                std::string& problem) {
    std::istringstream lines(labelsText);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        // Every line is counted, blank and comment lines included, so messages point at the real
        // line.
        std::string where = labelsName + ":" + std::to_string(lineNumber) + ": ";
        std::string trimmed = std::string(TrimBlanks(line));
        if (trimmed.empty() || trimmed[0] == '#') {
            continue;
        }
        std::size_t equals = trimmed.find('=');
        // A line without '=', or with nothing before it, gets an empty key and is refused.
        std::string key =
            equals == std::string::npos ? "" : std::string(TrimBlanks(trimmed.substr(0, equals)));
        if (key.empty()) {
            problem = where + "expected: key = text";
            return false;
        }
        for (char c : key) {
            if (!IsKeyCharacter(c)) {
                problem = where + "a key holds only letters, digits, '_' and '.'";
                return false;
            }
        }
        // The text after '=' may be empty, so `key =` defines an empty label.
        std::string text = std::string(TrimBlanks(trimmed.substr(equals + 1)));
        if (text.find_first_of("{}") != std::string::npos) {
            problem = where + "a label may not contain '{' or '}'";
            return false;
        }
        if (!Utf8ToUtf16(text)) {
            problem = where + "text is not UTF-8";
            return false;
        }
        // A repeated key fails instead of replacing the first text.
        if (!labels.emplace(key, text).second) {
            problem = where + key + " defined twice";
            return false;
        }
    }
    return true;
}

bool SubstituteLabels(const std::string& templateText, const Labels& labels,
                      const std::string& labelsName, std::string& output,
                      std::set<std::string>& used, std::string& problem) {
    std::set<std::string> missing;
    output.clear();
    output.reserve(templateText.size());
    std::size_t position = 0;
    while (position < templateText.size()) {
        std::size_t start = templateText.find("@@", position);
        if (start == std::string::npos) {
            output.append(templateText, position, std::string::npos);
            break;
        }
        std::size_t keyEnd = start + 2;
        while (keyEnd < templateText.size() && IsKeyCharacter(templateText[keyEnd])) {
            ++keyEnd;
        }
        // The opening @@ must be followed by a run of key characters and then closed at once by
        // @@. For example, in "a@@b c@@" the key stops at the blank, so "a@" is copied and the
        // search resumes at "@b c@@". That search finds only a second @@ with no key after it, so
        // the whole text is copied unchanged.
        if (keyEnd == start + 2 || templateText.compare(keyEnd, 2, "@@") != 0) {
            // Not a placeholder: keep the first '@' and look again after it.
            output.append(templateText, position, start + 1 - position);
            position = start + 1;
            continue;
        }
        output.append(templateText, position, start - position);
        std::string key = templateText.substr(start + 2, keyEnd - start - 2);
        if (auto label = labels.find(key); label != labels.end()) {
            AppendEscaped(output, label->second);
            used.insert(key);
        } else {
            missing.insert(key);
        }
        // Skips the closing @@. A missing key still advances the position, so every missing key
        // gets collected.
        position = keyEnd + 2;
    }
    if (!missing.empty()) {
        // Each missing key is listed once, in sorted order, because the keys come from a std::set.
        problem = labelsName + ": no label for";
        for (const std::string& key : missing) {
            problem += " " + key;
        }
        return false;
    }
    return true;
}
