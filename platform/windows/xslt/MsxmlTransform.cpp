#include <windows.h>

#include <msxml2.h>
#include <wrl/client.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/windows/BstrText.h"
#include "platform/windows/xslt/ComApartment.h"
#include "platform/windows/xslt/MsxmlClassIds.h"
#include "platform/windows/xslt/MsxmlDocument.h"
#include "platform/windows/xslt/XsltHresult.h"
#include "platform/xslt/XsltTransform.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr const char* kTransformMessage = "XsltTransform: error in transformNode()";

void ReportTransformFailure(const std::string& reason) {
    XsltTransform::DebugPrint("Failed to transformNode:\n%s\n", reason.c_str());
}

// The stylesheet's parameters take the texts as string values: nothing in them is evaluated.
bool GiveParameters(IXSLProcessor& processor, const XsltParameters& parameters) {
    std::optional<OwnedBstr> noNamespace = OwnedBstr::FromWide(L"");
    for (const XsltParameter& parameter : parameters) {
        std::optional<OwnedBstr> name = OwnedBstr::FromUtf8(parameter.name);
        std::optional<OwnedBstr> value = OwnedBstr::FromUtf8(parameter.value);
        if (!name || !value || !noNamespace) {
            xslt_hresult::Succeeded(E_INVALIDARG, kTransformMessage,
                                    "addParameter(name, value): not UTF-8 or out of memory");
            return false;
        }
        VARIANT text;
        VariantInit(&text);
        V_VT(&text) = VT_BSTR;
        V_BSTR(&text) = value->Get();  // lent for the call; the owner frees it
        HRESULT code = processor.addParameter(name->Get(), text, noNamespace->Get());
        if (FAILED(code)) {
            ReportTransformFailure(xslt_hresult::Reason(code));
            return false;
        }
    }
    return true;
}

// The HTML the stylesheet makes of the report; nothing after the diagnostic. An empty result
// is a failure: the processor makes one, without an error, of a stylesheet calling a function
// it does not know.
std::optional<std::u16string> Transform(IXMLDOMDocument2& report, IXMLDOMDocument2& stylesheet,
                                        const XsltParameters& parameters) {
    bool queryFailed = false;
    std::string outside = msxml_document::FindOutsideReach(stylesheet, queryFailed);
    if (queryFailed) {
        return std::nullopt;
    }
    if (!outside.empty()) {
        ReportTransformFailure(outside);
        return std::nullopt;
    }
    ComPtr<IXSLTemplate> compiled;
    if (!xslt_hresult::Succeeded(
            CoCreateInstance(msxml_ids::kXslTemplate30, nullptr, CLSCTX_INPROC_SERVER,
                             msxml_ids::kXslTemplate,
                             reinterpret_cast<void**>(compiled.GetAddressOf())),
            kTransformMessage, "CoCreateInstance(CLSID_XSLTemplate30, IID_IXSLTemplate)")) {
        return std::nullopt;
    }
    HRESULT code = compiled->putref_stylesheet(&stylesheet);
    if (FAILED(code)) {
        ReportTransformFailure(xslt_hresult::Reason(code));
        return std::nullopt;
    }
    ComPtr<IXSLProcessor> processor;
    code = compiled->createProcessor(processor.GetAddressOf());
    if (FAILED(code) || !processor) {
        ReportTransformFailure(xslt_hresult::Reason(code));
        return std::nullopt;
    }
    VARIANT input;
    VariantInit(&input);
    V_VT(&input) = VT_DISPATCH;
    V_DISPATCH(&input) = &report;  // lent for the call; the processor keeps its own reference
    if (!xslt_hresult::Succeeded(processor->put_input(input), kTransformMessage,
                                 "processor->put_input(report)") ||
        !GiveParameters(*processor.Get(), parameters)) {
        return std::nullopt;
    }
    VARIANT_BOOL done = VARIANT_FALSE;
    code = processor->transform(&done);
    if (FAILED(code) || done != VARIANT_TRUE) {
        ReportTransformFailure(xslt_hresult::Reason(code));
        return std::nullopt;
    }
    VARIANT output;
    VariantInit(&output);
    if (!xslt_hresult::Succeeded(processor->get_output(&output), kTransformMessage,
                                 "processor->get_output(&output)")) {
        return std::nullopt;
    }
    OwnedBstr html;
    if (V_VT(&output) == VT_BSTR) {
        *html.Receive() = V_BSTR(&output);  // the VARIANT's text is owned here from now on
    } else {
        VariantClear(&output);
    }
    if (html.View().empty()) {
        ReportTransformFailure("The transformation gave no output.");
        return std::nullopt;
    }
    std::u16string text = html.ToUtf16();
    // The HTML made on every system ends with one line break, so that a report's pages are the
    // same bytes wherever they were made; this processor leaves it off.
    if (text.back() != u'\n') {
        text.push_back(u'\n');
    }
    return text;
}

std::u16string_view TextOf(const std::u16string* text) {
    return text ? std::u16string_view(*text) : std::u16string_view();
}

}  // namespace

bool XsltTransform::GetHtmlFromXsl(const std::u16string* xmlText, const std::u16string* xslText,
                                   std::unique_ptr<std::u16string>& result,
                                   const XsltParameters& parameters,
                                   const XsltHtmlMade& made) const {
    // Every object below is released before the thread leaves the apartment.
    ComApartment apartment;
    if (!apartment.Usable()) {
        xslt_hresult::Succeeded(apartment.Result(), "Create a new DOMDocument",
                                "CoInitializeEx(NULL, COINIT_MULTITHREADED)");
        return false;
    }
    ComPtr<IXMLDOMDocument2> report =
        msxml_document::Load(TextOf(xmlText), msxml_document::Role::ReportText);
    if (!report) {
        return false;
    }
    ComPtr<IXMLDOMDocument2> stylesheet =
        msxml_document::Load(TextOf(xslText), msxml_document::Role::StylesheetText);
    if (!stylesheet) {
        return false;
    }
    std::optional<std::u16string> html = Transform(*report.Get(), *stylesheet.Get(), parameters);
    if (!html) {
        return false;
    }
    if (made) {
        made(*html);
    }
    result = std::make_unique<std::u16string>(std::move(*html));
    return true;
}
