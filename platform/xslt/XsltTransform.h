#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A top-level parameter of a stylesheet and the text it is given (both UTF-8). The text is the
// parameter's string value as it stands, never read as an expression.
struct XsltParameter {
    std::string name;
    std::string value;
};
using XsltParameters = std::vector<XsltParameter>;

// Given the HTML the moment a transformation has made it, before the documents it was made from
// are freed, which takes a large report's transformation a tenth of its time. It may change the
// text; `result` then receives the changed text. It must not throw.
using XsltHtmlMade = std::function<void(std::u16string& html)>;

// Turns a report's XML text into HTML with an XSLT 1.0 stylesheet. Both texts are parsed from
// memory only: no DTD, external entity, other stylesheet, document() or output file is ever
// loaded or written, because every value in a report comes from the scanned machine.
// Holds nothing between calls; each caller makes one for each transformation.
class XsltTransform {
public:
    // On success replaces result with the HTML and returns true. On failure returns false,
    // writes one diagnostic to the trace and leaves result as it was. A null or empty text
    // counts as a document that did not load. `parameters` are given to the stylesheet's
    // parameters of those names; a name the stylesheet does not declare is ignored. `made`,
    // when given, sees the HTML of a transformation that succeeds before `result` does.
    bool GetHtmlFromXsl(const std::u16string* xmlText, const std::u16string* xslText,
                        std::unique_ptr<std::u16string>& result,
                        const XsltParameters& parameters = {}, const XsltHtmlMade& made = {}) const;

    // Writes one diagnostic (printf-style, UTF-8) to the trace; a text longer than 1023 bytes
    // is cut there, at a character boundary.
    static void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
};
