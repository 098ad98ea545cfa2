/*
 * Parses report and stylesheet texts into free-threaded XML DOM documents, and checks a loaded
 * stylesheet for anything that reaches beyond its own text. Create sets the parser up by role,
 * Load feeds it the text, and ParseErrorReason turns a refusal into one trace line.
 * FindOutsideReach runs a single XPath query over the stylesheet. Each failure is written to the
 * trace, through XsltTransform::DebugPrint directly or through xslt_hresult::Succeeded, before the
 * caller gets null or an empty text.
 */
#include "platform/windows/xslt/MsxmlDocument.h"

#include <cstdio>
#include <optional>
#include <string>

#include "base/TextTrim.h"
#include "platform/windows/BstrText.h"
#include "platform/windows/WideText.h"
#include "platform/windows/xslt/MsxmlClassIds.h"
#include "platform/windows/xslt/XsltHresult.h"
#include "platform/xslt/XsltTransform.h"

using Microsoft::WRL::ComPtr;

namespace msxml_document {

namespace {

// Matches imports, includes, xsl:document output, extension elements declared on an XSLT element
// or by the namespaced attribute on any other element, and embedded script. A single match is
// enough to refuse the stylesheet.
constexpr const wchar_t kOutsideReachQuery[] =
    L"//xsl:import | //xsl:include | //xsl:document | //xsl:*[@extension-element-prefixes]"
    L" | //@xsl:extension-element-prefixes | //msxsl:script";
// Binds the two prefixes the query uses; without this binding the query's xsl and msxsl prefixes
// would be unbound.
constexpr const wchar_t kQueryNamespaces[] =
    L"xmlns:xsl='http://www.w3.org/1999/XSL/Transform'"
    L" xmlns:msxsl='urn:schemas-microsoft-com:xslt'";

// Sets one of the document's properties to a boolean or a text.
HRESULT SetBoolProperty(IXMLDOMDocument2& document, std::wstring_view name, bool value) {
    std::optional<OwnedBstr> nameText = OwnedBstr::FromWide(name);
    if (!nameText) {
        return E_OUTOFMEMORY;
    }
    VARIANT variant;
    VariantInit(&variant);
    V_VT(&variant) = VT_BOOL;
    // VARIANT_TRUE is all bits set rather than 1, so the bool is mapped to it, not cast.
    V_BOOL(&variant) = value ? VARIANT_TRUE : VARIANT_FALSE;
    // This VARIANT holds no allocation and needs no VariantClear. The name BSTR is freed when
    // nameText goes out of scope.
    return document.setProperty(nameText->Get(), variant);
}

HRESULT SetTextProperty(IXMLDOMDocument2& document, std::wstring_view name,
                        std::wstring_view value) {
    std::optional<OwnedBstr> nameText = OwnedBstr::FromWide(name);
    std::optional<OwnedBstr> valueText = OwnedBstr::FromWide(value);
    if (!nameText || !valueText) {
        return E_OUTOFMEMORY;
    }
    VARIANT variant;
    VariantInit(&variant);
    V_VT(&variant) = VT_BSTR;
    V_BSTR(&variant) = valueText->Get();  // lent for the call; the owner frees it
    return document.setProperty(nameText->Get(), variant);
}

void ReportLoadFailure(Role role, const std::string& reason) {
    if (role == Role::ReportText) {
        XsltTransform::DebugPrint("Failed to load DOM from xml file. %s\n", reason.c_str());
    } else {
        XsltTransform::DebugPrint("Failed to load DOM from xsl file. %s\n", reason.c_str());
    }
}

// What the parser says about the text it refused; the parser under some systems says little
// more than a code.
std::string ParseErrorReason(IXMLDOMDocument2& document) {
    ComPtr<IXMLDOMParseError> error;
    // A missing parse-error object still yields a reason, so the trace line always has one.
    if (FAILED(document.get_parseError(error.GetAddressOf())) || !error) {
        return "The parser gave no reason.";
    }
    long code = 0;
    long line = 0;
    long column = 0;
    OwnedBstr reasonText;
    // The getters' results are ignored. A field a getter does not fill keeps its zero or empty
    // starting value, which the checks below handle.
    error->get_errorCode(&code);
    error->get_line(&line);
    error->get_linepos(&column);
    error->get_reason(reasonText.Receive());
    std::string reason(TrimBlanksEnd(windows_text::ToUtf8(reasonText.View())));
    // Trailing blanks are trimmed first, so a reason made only of blanks also falls back to the
    // fixed text.
    if (reason.empty()) {
        reason = "The parser gave no reason.";
    }
    char where[64];
    if (line > 0) {
        std::snprintf(where, sizeof where, " (0x%.8x, line %ld, column %ld)",
                      static_cast<unsigned>(code), line, column);
    } else {
        std::snprintf(where, sizeof where, " (0x%.8x)", static_cast<unsigned>(code));
    }
    return reason + where;
}

ComPtr<IXMLDOMDocument2> Create(Role role) {
    ComPtr<IXMLDOMDocument2> document;
    // The free-threaded kind is the one an XSLT template takes as its stylesheet.
    if (!xslt_hresult::Succeeded(
            CoCreateInstance(msxml_ids::kFreeThreadedDomDocument30, nullptr, CLSCTX_INPROC_SERVER,
                             msxml_ids::kXmlDomDocument2,
                             reinterpret_cast<void**>(document.GetAddressOf())),
            "Create a new DOMDocument",
            "CoCreateInstance(CLSID_FreeThreadedDOMDocument30, IID_IXMLDOMDocument2)")) {
        return nullptr;
    }
    // Names the load step in the trace lines of the setup calls below, according to which document
    // is being made.
    const char* message = role == Role::ReportText ? "dom->loadXML(): " : "xsl->loadXML(xsl): ";
    // Synchronous loading makes loadXML return only once parsing is done, and turning off
    // validation and external resolution keeps it reading only the text. The first setup call that
    // fails stops the chain after writing one trace line.
    if (!xslt_hresult::Succeeded(document->put_async(VARIANT_FALSE), message,
                                 "put_async(VARIANT_FALSE)") ||
        !xslt_hresult::Succeeded(document->put_validateOnParse(VARIANT_FALSE), message,
                                 "put_validateOnParse(VARIANT_FALSE)") ||
        !xslt_hresult::Succeeded(document->put_resolveExternals(VARIANT_FALSE), message,
                                 "put_resolveExternals(VARIANT_FALSE)") ||
        !xslt_hresult::Succeeded(document->put_preserveWhiteSpace(VARIANT_TRUE), message,
                                 "put_preserveWhiteSpace(VARIANT_TRUE)")) {
        return nullptr;
    }
    // Only a stylesheet has document() and script turned off; the report document keeps the
    // parser's defaults for these two properties.
    if (role == Role::StylesheetText &&
        (!xslt_hresult::Succeeded(SetBoolProperty(*document.Get(), L"AllowDocumentFunction", false),
                                  message, "setProperty(\"AllowDocumentFunction\", false)") ||
         !xslt_hresult::Succeeded(SetBoolProperty(*document.Get(), L"AllowXsltScript", false),
                                  message, "setProperty(\"AllowXsltScript\", false)"))) {
        return nullptr;
    }
    return document;
}

}  // namespace

ComPtr<IXMLDOMDocument2> Load(std::u16string_view text, Role role) {
    // An empty text is refused before any COM object is made, with its own reason rather than the
    // parser's.
    if (text.empty()) {
        ReportLoadFailure(role, "The document is empty.");
        return nullptr;
    }
    ComPtr<IXMLDOMDocument2> document = Create(role);
    if (!document) {
        return nullptr;
    }
    std::optional<OwnedBstr> source = OwnedBstr::FromUtf16(text);
    if (!source) {
        // Called only for its trace line, since the code is known to be a failure.
        xslt_hresult::Succeeded(
            E_OUTOFMEMORY, role == Role::ReportText ? "dom->loadXML(): " : "xsl->loadXML(xsl): ",
            "SysAllocStringLen(text, length)");
        return nullptr;
    }
    VARIANT_BOOL loaded = VARIANT_FALSE;
    HRESULT code = document->loadXML(source->Get(), &loaded);
    // loadXML can return a success code with `loaded` false for malformed text, so both are
    // checked. In either case the reason comes from the parse-error object.
    if (FAILED(code) || loaded != VARIANT_TRUE) {
        ReportLoadFailure(role, ParseErrorReason(*document.Get()));
        return nullptr;
    }
    return document;
}

std::string FindOutsideReach(IXMLDOMDocument2& stylesheet, bool& failed) {
    // Set first so that every early return below reports a failed question. It is cleared only
    // once the query has run.
    failed = true;
    const char* message = "XsltTransform: error in transformNode()";
    // The query needs XPath rather than the parser's older default selection language, and it
    // needs its prefixes bound. Both are set on the stylesheet document itself before selecting.
    if (!xslt_hresult::Succeeded(SetTextProperty(stylesheet, L"SelectionLanguage", L"XPath"),
                                 message, "setProperty(\"SelectionLanguage\", \"XPath\")") ||
        !xslt_hresult::Succeeded(
            SetTextProperty(stylesheet, L"SelectionNamespaces", kQueryNamespaces), message,
            "setProperty(\"SelectionNamespaces\", namespaces)")) {
        return {};
    }
    std::optional<OwnedBstr> query = OwnedBstr::FromWide(kOutsideReachQuery);
    ComPtr<IXMLDOMNode> found;
    // A query text that cannot be allocated goes through the same failure report as a failed
    // selection.
    HRESULT code =
        query ? stylesheet.selectSingleNode(query->Get(), found.GetAddressOf()) : E_OUTOFMEMORY;
    if (!xslt_hresult::Succeeded(code, message, "selectSingleNode(outsideReach)")) {
        return {};
    }
    failed = false;
    // selectSingleNode gives S_FALSE and no node when nothing matches, which Succeeded counts as a
    // success: the stylesheet stays inside its own text.
    if (code == S_FALSE || !found) {
        return {};
    }
    OwnedBstr name;
    found->get_nodeName(name.Receive());
    // The first match's node name, such as xsl:import or msxsl:script, tells the reader which
    // construct was found.
    return "The stylesheet reaches outside its own text (" + windows_text::ToUtf8(name.View()) +
           "): other stylesheets, extension elements and script are not allowed.";
}

}  // namespace msxml_document
