#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xslt/XsltTransform.h"

// The names the program gives its two report stylesheets.
inline constexpr std::string_view kBodyStylesheet = "QVR_REPORT_BODY.XSL";
inline constexpr std::string_view kTreeStylesheet = "QVR_REPORT_TREE.XSL";

// Turns the report text into HTML with the named stylesheet of the UI language (`language` 0)
// or of `language`. A byte-order mark at the start of `reportXml` is removed from the text
// itself. Null when the stylesheet is unknown, missing in that language (there is no
// fallback to another language) or the transformation fails. `parameters` go to the
// stylesheet's parameters; `made` sees the HTML as soon as it is made (XsltHtmlMade).
std::unique_ptr<std::u16string> TranslateXMLToHTML(std::u16string& reportXml,
                                                   std::string_view stylesheetName,
                                                   std::uint16_t language = 0,
                                                   const XsltParameters& parameters = {},
                                                   const XsltHtmlMade& made = {});

// The error table shown instead of a report that cannot be shown, in the UI language or in
// `language`.
std::u16string ErrorTableHtml(std::uint16_t language = 0);
