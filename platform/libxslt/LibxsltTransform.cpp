#include "platform/libxslt/LibxsltTransform.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxslt/documents.h>
#include <libxslt/extensions.h>
#include <libxslt/extra.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

#include "base/CallbackGuard.h"
#include "base/TextEncoding.h"
#include "base/TextTrim.h"
#include "platform/trace/Trace.h"
#include "platform/wmi/Hresult.h"
#include "platform/xslt/XsltTransform.h"

namespace {

constexpr const char* kSourceName = "XsltTransform";
constexpr const char* kXsltNamespace = "http://www.w3.org/1999/XSL/Transform";

// From memory, with no network, no external DTD and no entity substitution, so nothing outside the
// text is read. The bytes handed over are always UTF-8, whatever the text's declaration says; CDATA
// sections become the text XSLT sees them as anyway. The libraries' own error printing is off:
// their messages are collected and become one diagnostic.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_IGNORE_ENC |
                              XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// What the libraries reported during one step of a call.
struct LibraryMessages {
    std::string firstFatal;  // a parser's reason
    std::string firstError;  // a parser's reason when nothing was fatal
    std::string all;         // a transformation's reason
    // Set when a handler could not keep a message (out of memory); the step then fails.
    bool lost = false;

    void Clear() {
        firstFatal.clear();
        firstError.clear();
        all.clear();
        lost = false;
    }
};

// Set while this thread is inside GetHtmlFromXsl. The libraries' handlers are process-wide or
// per thread, so the call marks its own thread rather than keeping anything between calls.
thread_local LibraryMessages* tMessages = nullptr;

// What was installed before the refusing handlers, for callers other than this one.
xmlExternalEntityLoader gOtherEntityLoader = nullptr;
xsltDocLoaderFunc gOtherDocumentLoader = nullptr;
xmlGenericErrorFunc gOtherXsltErrorHandler = nullptr;
void* gOtherXsltErrorContext = nullptr;

std::string FormatMessage(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// A library message as one line: no line breaks inside, no blanks at the end.
std::string OneLine(std::string_view text) {
    std::string line(TrimBlanksEnd(text));
    std::replace(line.begin(), line.end(), '\n', ' ');
    return line;
}

std::string DescribeError(const xmlError& error) {
    std::string text = OneLine(error.message ? error.message : "");
    if (error.domain == XML_FROM_XPATH && error.str1) {
        text += ": ";
        text += OneLine(error.str1);
    }
    if (error.line > 0) {
        text += " (line " + std::to_string(error.line);
        if (error.int2 > 0) {
            text += ", column " + std::to_string(error.int2);
        }
        text += ")";
    }
    return text;
}

#if LIBXML_VERSION >= 21200
void CollectError(void*, const xmlError* error) noexcept {
#else
void CollectError(void*, xmlError* error) noexcept {
#endif
    if (!tMessages || !error) {
        return;
    }
    LibraryMessages& messages = *tMessages;
    GuardCallback(messages.lost, [&] {
        std::string text = DescribeError(*error);
        if (error->level == XML_ERR_FATAL && messages.firstFatal.empty()) {
            messages.firstFatal = text;
        }
        if (error->level >= XML_ERR_ERROR && messages.firstError.empty()) {
            messages.firstError = text;
        }
        messages.all += text + "\n";
    });
}

void CollectMessage(void*, const char* format, ...) noexcept {
    if (!tMessages) {
        return;
    }
    va_list args;
    va_start(args, format);
    GuardCallback(tMessages->lost, [&] { tMessages->all += FormatMessage(format, args); });
    va_end(args);
}

// libxslt has one error handler for the whole process; this thread's call gets its messages,
// anyone else what they had before.
void DispatchXsltMessage(void*, const char* format, ...) noexcept {
    // A message for someone else's call that cannot be passed on has nowhere to be reported.
    bool otherLost = false;
    va_list args;
    va_start(args, format);
    GuardCallback(tMessages ? tMessages->lost : otherLost, [&] {
        std::string text = FormatMessage(format, args);
        if (tMessages) {
            tMessages->all += text;
        } else if (gOtherXsltErrorHandler) {
            gOtherXsltErrorHandler(gOtherXsltErrorContext, "%s", text.c_str());
        }
    });
    va_end(args);
}

xmlParserInputPtr RefuseExternalEntity(const char* url, const char* id,
                                       xmlParserCtxtPtr parser) noexcept {
    bool otherLost = false;
    return GuardCallback(
        tMessages ? tMessages->lost : otherLost, xmlParserInputPtr{nullptr},
        [&]() -> xmlParserInputPtr {
            if (tMessages) {
                tMessages->all += "Refused to load " + std::string(url ? url : id ? id : "") + "\n";
                return nullptr;
            }
            return gOtherEntityLoader ? gOtherEntityLoader(url, id, parser) : nullptr;
        });
}

xmlDocPtr RefuseDocument(const xmlChar* uri, xmlDictPtr dict, int options, void* context,
                         xsltLoadType type) noexcept {
    if (tMessages) {
        return nullptr;
    }
    bool otherLost = false;
    return GuardCallback(otherLost, xmlDocPtr{nullptr}, [&] {
        return gOtherDocumentLoader ? gOtherDocumentLoader(uri, dict, options, context, type)
                                    : nullptr;
    });
}

// Loaders that refuse everything while this thread transforms; installed once because the
// libraries keep them process-wide.
void InstallRefusingHandlers() {
    static const bool installed = [] {
        xmlInitParser();
        gOtherEntityLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(&RefuseExternalEntity);
        gOtherDocumentLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(&RefuseDocument);
        gOtherXsltErrorHandler = xsltGenericError;
        gOtherXsltErrorContext = xsltGenericErrorContext;
        xsltSetGenericErrorFunc(nullptr, &DispatchXsltMessage);
        // The one extension the report stylesheets use: a list sorted once into a variable is
        // read back as nodes. Nothing else of the extension's namespace is offered.
        xsltRegisterExtModuleFunction(BAD_CAST "node-set", BAD_CAST "http://exslt.org/common",
                                      &xsltFunctionNodeSet);
        return true;
    }();
    static_cast<void>(installed);
}

// Marks this thread as transforming and routes libxml2's per-thread error handlers to the
// call's messages; everything is put back when the call ends.
class CallScope {
public:
    explicit CallScope(LibraryMessages& messages)
        : outerMessages_(tMessages),
          structured_(xmlStructuredError),
          structuredContext_(xmlStructuredErrorContext),
          generic_(xmlGenericError),
          genericContext_(xmlGenericErrorContext) {
        tMessages = &messages;
        xmlSetStructuredErrorFunc(nullptr, &CollectError);
        xmlSetGenericErrorFunc(nullptr, &CollectMessage);
    }
    ~CallScope() {
        xmlSetGenericErrorFunc(genericContext_, generic_);
        xmlSetStructuredErrorFunc(structuredContext_, structured_);
        tMessages = outerMessages_;
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    LibraryMessages* outerMessages_;
    xmlStructuredErrorFunc structured_;
    void* structuredContext_;
    xmlGenericErrorFunc generic_;
    void* genericContext_;
};

struct ParserContextFree {
    void operator()(xmlParserCtxt* parser) const { xmlFreeParserCtxt(parser); }
};
struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
struct StylesheetFree {
    void operator()(xsltStylesheet* stylesheet) const { xsltFreeStylesheet(stylesheet); }
};
struct SecurityPrefsFree {
    void operator()(xsltSecurityPrefs* prefs) const { xsltFreeSecurityPrefs(prefs); }
};
struct TransformContextFree {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};
struct XmlTextFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using ParserContext = std::unique_ptr<xmlParserCtxt, ParserContextFree>;
using Document = std::unique_ptr<xmlDoc, DocumentFree>;
using CompiledStylesheet = std::unique_ptr<xsltStylesheet, StylesheetFree>;
using SecurityPrefs = std::unique_ptr<xsltSecurityPrefs, SecurityPrefsFree>;
using TransformContext = std::unique_ptr<xsltTransformContext, TransformContextFree>;
using XmlText = std::unique_ptr<xmlChar, XmlTextFree>;

// A call that failed with nothing else to say about it, at the caller's line. The compiler's
// builtin gives that line as std::source_location would, which clang 14 cannot compile against
// libstdc++ 12.
void ReportFailedCall(const char* message, win::HRESULT code, const char* callText,
                      int line = __builtin_LINE()) {
    XsltTransform::DebugPrint("%s:%d  HRCALL Failed: %s\n  0x%.8x = %s\n", kSourceName, line,
                              message, static_cast<unsigned>(code), callText);
}

void ReportTransformFailure(const LibraryMessages& messages) {
    std::string reason(TrimBlanksEnd(messages.all));
    if (reason.empty()) {
        reason = "The transformation stopped without giving a reason.";
    }
    XsltTransform::DebugPrint("Failed to transformNode:\n%s\n", reason.c_str());
}

enum class DocumentRole { ReportText, StylesheetText };

// A parser for one document, with nothing loaded yet; null after its diagnostic.
ParserContext CreateDOM() {
    ParserContext parser(xmlNewParserCtxt());
    if (!parser) {
        ReportFailedCall("Create a new DOMDocument", win::E_OUTOFMEMORY, "xmlNewParserCtxt()");
    }
    return parser;
}

// The document parsed from the text; null after its diagnostic.
Document LoadDOM(std::u16string_view text, DocumentRole role, LibraryMessages& messages) {
    ParserContext parser = CreateDOM();
    if (!parser) {
        return nullptr;
    }
    const bool isReport = role == DocumentRole::ReportText;
    std::string bytes = Utf16ToUtf8(text);
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        ReportFailedCall(isReport ? "dom->loadXML(): " : "xsl->loadXML(xsl): ", win::E_OUTOFMEMORY,
                         isReport
                             ? "xmlCtxtReadMemory(parser, xml, size, NULL, \"UTF-8\", options)"
                             : "xmlCtxtReadMemory(parser, xsl, size, NULL, \"UTF-8\", options)");
        return nullptr;
    }
    messages.Clear();
    Document document(xmlCtxtReadMemory(parser.get(), bytes.data(), static_cast<int>(bytes.size()),
                                        nullptr, "UTF-8", kParseOptions));
    // A message that could not be kept means memory ran short; the document, if any, is not
    // to be trusted.
    if (messages.lost) {
        ReportFailedCall(isReport ? "dom->loadXML(): " : "xsl->loadXML(xsl): ", win::E_OUTOFMEMORY,
                         "xmlCtxtReadMemory(parser, text, size, NULL, \"UTF-8\", options)");
        return nullptr;
    }
    if (document) {
        return document;
    }
    // The first error that stopped the parser is the cause; what it says after that follows
    // from it, and a namespace error before it is not why the document did not load.
    std::string reason = !messages.firstFatal.empty() ? messages.firstFatal : messages.firstError;
    if (reason.empty()) {
        const xmlError* last = xmlCtxtGetLastError(parser.get());
        reason = last && last->message ? DescribeError(*last) : "The parser gave no reason.";
    }
    if (isReport) {
        XsltTransform::DebugPrint("Failed to load DOM from xml file. %s\n", reason.c_str());
    } else {
        XsltTransform::DebugPrint("Failed to load DOM from xsl file. %s\n", reason.c_str());
    }
    return nullptr;
}

bool IsXsltElement(const xmlNode& node) {
    return node.ns && xmlStrEqual(node.ns->href, BAD_CAST kXsltNamespace);
}

std::string QualifiedName(const xmlNode& node) {
    std::string name = reinterpret_cast<const char*>(node.name);
    if (node.ns && node.ns->prefix) {
        name = reinterpret_cast<const char*>(node.ns->prefix) + (":" + name);
    }
    return name;
}

// Why the stylesheet would reach outside its own text (other stylesheets, output files,
// extension elements), or empty when it stays inside. libxslt knows some file-writing
// extension elements without being asked, so a stylesheet may declare none.
std::string FindOutsideReach(const xmlNode* node) {
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE) {
            continue;
        }
        const bool xslt = IsXsltElement(*node);
        const std::string name = reinterpret_cast<const char*>(node->name);
        if (xslt && (name == "import" || name == "include")) {
            return "xsl:" + name + " is not allowed: a stylesheet must be self-contained.";
        }
        if (xslt && name == "document") {
            return "xsl:document is not allowed: a stylesheet writes no files.";
        }
        const auto* attribute = BAD_CAST "extension-element-prefixes";
        if ((xslt && xmlHasNsProp(node, attribute, nullptr)) ||
            xmlHasNsProp(node, attribute, BAD_CAST kXsltNamespace)) {
            return "Extension elements are not allowed (extension-element-prefixes on <" +
                   QualifiedName(*node) + ">).";
        }
        std::string inside = FindOutsideReach(node->children);
        if (!inside.empty()) {
            return inside;
        }
    }
    return {};
}

// The result is handed over as text, not as bytes, so xsl:output's encoding must not change
// it; with UTF-8 every character stays itself rather than becoming a character reference.
void ForceUtf8Output(xsltStylesheet& stylesheet) {
    xmlFree(stylesheet.encoding);
    stylesheet.encoding = xmlStrdup(BAD_CAST "UTF-8");
}

SecurityPrefs ForbidFilesAndNetwork() {
    SecurityPrefs prefs(xsltNewSecurityPrefs());
    if (!prefs) {
        return prefs;
    }
    for (xsltSecurityOption option :
         {XSLT_SECPREF_READ_FILE, XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
          XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK}) {
        if (xsltSetSecurityPrefs(prefs.get(), option, xsltSecurityForbid) != 0) {
            return nullptr;
        }
    }
    return prefs;
}

// The stylesheet's parameters take the texts as string values: nothing in them is evaluated.
bool GiveParameters(xsltTransformContext* context, const XsltParameters& parameters) {
    if (parameters.empty()) {
        return true;
    }
    std::vector<const char*> pairs;
    pairs.reserve(2 * parameters.size() + 1);
    for (const XsltParameter& parameter : parameters) {
        pairs.push_back(parameter.name.c_str());
        pairs.push_back(parameter.value.c_str());
    }
    pairs.push_back(nullptr);
    return xsltQuoteUserParams(context, pairs.data()) == 0;
}

// The HTML the stylesheet makes of the report, shown to `made` before the documents are freed;
// nothing after the diagnostic.
std::optional<std::u16string> Transform(xmlDoc* report, Document stylesheetDocument,
                                        const XsltParameters& parameters, const XsltHtmlMade& made,
                                        LibraryMessages& messages) {
    messages.Clear();
    std::string outside = FindOutsideReach(xmlDocGetRootElement(stylesheetDocument.get()));
    if (!outside.empty()) {
        XsltTransform::DebugPrint("Failed to transformNode:\n%s\n", outside.c_str());
        return std::nullopt;
    }
    CompiledStylesheet stylesheet(xsltParseStylesheetDoc(stylesheetDocument.get()));
    if (stylesheet) {
        static_cast<void>(stylesheetDocument.release());  // the stylesheet owns it now
    }
    if (messages.lost) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_OUTOFMEMORY,
                         "xsltParseStylesheetDoc(stylesheet)");
        return std::nullopt;
    }
    if (!stylesheet) {
        ReportTransformFailure(messages);
        return std::nullopt;
    }
    ForceUtf8Output(*stylesheet);

    SecurityPrefs prefs = ForbidFilesAndNetwork();
    if (!prefs) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_OUTOFMEMORY,
                         "xsltNewSecurityPrefs()");
        return std::nullopt;
    }
    TransformContext context(xsltNewTransformContext(stylesheet.get(), report));
    if (!context) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_OUTOFMEMORY,
                         "xsltNewTransformContext(stylesheet, report)");
        return std::nullopt;
    }
    xsltSetTransformErrorFunc(context.get(), nullptr, &CollectMessage);
    if (xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_FAIL,
                         "xsltSetCtxtSecurityPrefs(prefs, context)");
        return std::nullopt;
    }
    if (!GiveParameters(context.get(), parameters)) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_OUTOFMEMORY,
                         "xsltQuoteUserParams(context, parameters)");
        return std::nullopt;
    }

    Document resultDocument(xsltApplyStylesheetUser(stylesheet.get(), report, nullptr, nullptr,
                                                    nullptr, context.get()));
    if (messages.lost) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_OUTOFMEMORY,
                         "xsltApplyStylesheetUser(stylesheet, report, ...)");
        return std::nullopt;
    }
    if (!resultDocument || context->state != XSLT_STATE_OK) {
        ReportTransformFailure(messages);
        return std::nullopt;
    }
    xmlChar* html = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&html, &length, resultDocument.get(), stylesheet.get()) != 0) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_OUTOFMEMORY,
                         "xsltSaveResultToString(&html, &length, result, stylesheet)");
        return std::nullopt;
    }
    XmlText ownedHtml(html);
    std::string_view bytes;
    if (html && length > 0) {
        bytes = std::string_view(reinterpret_cast<const char*>(html), static_cast<size_t>(length));
    }
    std::optional<std::u16string> text = Utf8ToUtf16(bytes);
    if (!text) {
        ReportFailedCall("XsltTransform: error in transformNode()", win::E_FAIL,
                         "Utf8ToUtf16(html)");
    } else if (made) {
        made(*text);
    }
    return text;
}

std::u16string_view TextOf(const std::u16string* text) {
    return text ? std::u16string_view(*text) : std::u16string_view();
}

}  // namespace

bool TransformWithLibxslt(const std::u16string* xmlText, const std::u16string* xslText,
                          const XsltParameters& parameters, const XsltHtmlMade& made,
                          std::unique_ptr<std::u16string>& result) {
    InstallRefusingHandlers();
    LibraryMessages messages;
    CallScope scope(messages);

    Document report = LoadDOM(TextOf(xmlText), DocumentRole::ReportText, messages);
    if (!report) {
        return false;
    }
    Document stylesheet = LoadDOM(TextOf(xslText), DocumentRole::StylesheetText, messages);
    if (!stylesheet) {
        return false;
    }
    std::optional<std::u16string> html =
        Transform(report.get(), std::move(stylesheet), parameters, made, messages);
    if (!html) {
        return false;
    }
    result = std::make_unique<std::u16string>(std::move(*html));
    return true;
}
