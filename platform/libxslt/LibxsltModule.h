#pragma once

#include <memory>
#include <string>

#include "platform/xslt/XsltTransform.h"

// The module that holds the report view's transformation on libxml2 and libxslt, so that only
// the commands that show a report load those libraries.

// What the module offers the program.
struct LibxsltModuleEntries {
    bool (*transform)(const std::u16string* xmlText, const std::u16string* xslText,
                      const XsltParameters& parameters, const XsltHtmlMade& made,
                      std::unique_ptr<std::u16string>& result);
};

// The module's file, beside the program.
inline constexpr char kLibxsltModuleFile[] = "quorvane-xslt.so";
// The function `const LibxsltModuleEntries* ()` the module exports. Its number changes with the
// table, so that a module of another build is refused rather than called wrongly.
inline constexpr char kLibxsltModuleEntry[] = "QuorvaneXsltModule3";
