#pragma once

#include <windows.h>

#include <msxml2.h>
#include <wrl/client.h>

#include <string>
#include <string_view>

// The two documents of a transformation, parsed from their texts with the version 3.0 parser.
namespace msxml_document {

enum class Role { ReportText, StylesheetText };

// The document parsed from `text`: synchronously, with no DTD validation and nothing external
// resolved, and with every blank text node kept (the stylesheets' spaces between values are
// such nodes). A stylesheet may call neither document() nor script. Null after one diagnostic
// in the trace; an empty text is a document that did not load.
Microsoft::WRL::ComPtr<IXMLDOMDocument2> Load(std::u16string_view text, Role role);

// Why the stylesheet would reach outside its own text (other stylesheets, output files,
// extension elements, script), or empty when it stays inside or the question failed (after
// its diagnostic, `failed` set).
std::string FindOutsideReach(IXMLDOMDocument2& stylesheet, bool& failed);

}  // namespace msxml_document
