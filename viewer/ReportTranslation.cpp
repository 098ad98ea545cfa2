/*
 * Runs a report through one of the two stylesheets compiled into the viewer resources, and builds
 * the localised error table. TranslateXMLToHTML maps the stylesheet's name to a resource number,
 * loads that resource in exactly the requested language, decodes it from UTF-16LE and hands report
 * and stylesheet to XsltTransform; an unknown name or a missing language gives the transform a
 * null stylesheet.
 */
#include "viewer/ReportTranslation.h"

#include <span>
#include <string>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/trace/Trace.h"
#include "platform/xslt/XsltTransform.h"
#include "resources/StringIds.h"
#include "viewer/HtmlText.h"
#include "viewer/ViewerResources.h"

namespace {

constexpr std::uint16_t kBodyStylesheetId = 184;
constexpr std::uint16_t kTreeStylesheetId = 186;
const ResourceKey kStylesheetType = ResourceKey::Name("XSL");

// The stylesheet text of resource `id` in exactly `language`, or null.
std::unique_ptr<std::u16string> LoadStylesheet(std::uint16_t id, std::uint16_t language) {
    // The language must match exactly; there is no fallback to another.
    const ResourceEntry* entry =
        ViewerResources().Find(kStylesheetType, ResourceKey::Number(id), language);
    if (!entry) {
        return nullptr;
    }
    TraceLine("Size = " + std::to_string(entry->size));
    std::size_t count = entry->size / 2;
    TraceLine("iLast = " + std::to_string(count));
    auto text =
        std::make_unique<std::u16string>(DecodeUtf16LE(std::span(entry->data, entry->size)));
    // The resource may begin with a byte-order mark, which is removed as it is from the report.
    DropByteOrderMark(*text);
    return text;
}

}  // namespace

std::unique_ptr<std::u16string> TranslateXMLToHTML(std::u16string& reportXml,
                                                   std::string_view stylesheetName,
                                                   std::uint16_t language,
                                                   const XsltParameters& parameters,
                                                   const XsltHtmlMade& made) {
    TraceLine("Start: void CQuorvane2_0Dlg::TranslateXMLToHTML");
    DropByteOrderMark(reportXml);
    // Any other name yields 0, so no stylesheet is loaded.
    std::uint16_t id = stylesheetName == kTreeStylesheet   ? kTreeStylesheetId
                       : stylesheetName == kBodyStylesheet ? kBodyStylesheetId
                                                           : 0;
    std::unique_ptr<std::u16string> stylesheet =
        id ? LoadStylesheet(id, language ? language : GetUiLanguage()) : nullptr;
    std::unique_ptr<std::u16string> html;
    TraceLine("xT.GetHtmlFromXsl(bstrXmlTemp, bstrXSL, bstrHtmlResult);");
    XsltTransform transform;
    // html stays null unless the transform fills it; `made` is passed through to see the HTML as
    // soon as it is made.
    transform.GetHtmlFromXsl(&reportXml, stylesheet.get(), html, parameters, made);
    TraceLine("xT.GetHtmlFromXsl(bstrXmlTemp, bstrXSL, bstrHtmlResult);");
    TraceLine("End: void CQuorvane2_0Dlg::TranslateXMLToHTML");
    return html;
}

std::u16string ErrorTableHtml(std::uint16_t language) {
    const ResourceModule& resources = ProgramResources();
    std::u16string caption =
        EscapeHtmlText(LoadLocalisedString(resources, string_id::kViewerErrorCaption, language));
    std::u16string cell =
        EscapeHtmlText(LoadLocalisedString(resources, string_id::kViewerErrorText, language));
    return u"<table width='100%'><caption>" + caption + u"</caption><tbody><tr><td>" + cell +
           u"</td></tr></tbody></table>";
}
