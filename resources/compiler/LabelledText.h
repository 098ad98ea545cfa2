#pragma once

#include <map>
#include <set>
#include <string>

// Fills the placeholders of a text template from a labels file, so that one template serves
// every language and only the labels differ.
//
// The template holds placeholders `@@key@@` (key: letters, digits, `_` and `.`). The labels
// file holds lines `key = text`; blank lines and lines starting with `#` are ignored, and the
// text runs to the end of the line with surrounding blanks removed. Each placeholder becomes
// its text escaped for XML (& < > " '), so a placeholder may stand in element text or in an
// attribute value. Labels may not contain `{` or `}`, which an attribute value template would
// read as an expression.
//
// One labels file may serve several templates; the caller checks that every label was used
// by one of them.

using Labels = std::map<std::string, std::string>;

// Reads a labels file; fails (with `problem` naming the line) for a malformed line, a key
// given twice, a brace, or text that is not UTF-8.
bool ReadLabels(const std::string& labelsText, const std::string& labelsName, Labels& labels,
                std::string& problem);

// Fills the template; adds the keys it used to `used`. Fails for a placeholder without a label.
bool SubstituteLabels(const std::string& templateText, const Labels& labels,
                      const std::string& labelsName, std::string& output,
                      std::set<std::string>& used, std::string& problem);
