#pragma once

#include <memory>
#include <string>

// XsltTransform::GetHtmlFromXsl on libxml2 and libxslt, with the same rules and results.
bool TransformWithLibxslt(const std::u16string* xmlText, const std::u16string* xslText,
                          std::unique_ptr<std::u16string>& result);
