#pragma once

#include <memory>
#include <string>

#include "platform/xslt/XsltTransform.h"

// XsltTransform::GetHtmlFromXsl on libxml2 and libxslt, with the same rules and results.
bool TransformWithLibxslt(const std::u16string* xmlText, const std::u16string* xslText,
                          const XsltParameters& parameters, const XsltHtmlMade& made,
                          std::unique_ptr<std::u16string>& result);
