#include "viewer/ReportViewHtml.h"

#include "viewer/ReportTranslation.h"
#include "viewer/ViewerPages.h"

ReportViewHtml ReportViewHtml::Translate(std::u16string& reportXml, std::uint16_t language) {
    ReportViewHtml html;
    html.m_body = TranslateXMLToHTML(reportXml, kBodyStylesheet, language);
    html.m_tree = TranslateXMLToHTML(reportXml, kTreeStylesheet, language);
    html.m_errorTable = ErrorTableHtml(language);
    return html;
}

std::string_view ReportViewHtml::Page() const {
    return Shown() ? kIndexPage : kErrorPage;
}

const std::u16string* ReportViewHtml::FragmentFor(std::string_view fileName) const {
    if (fileName == kContentsPage) {
        return m_body.get();
    }
    if (fileName == kTreePage) {
        return m_tree.get();
    }
    if (fileName == kErrorPage) {
        return &m_errorTable;
    }
    return nullptr;
}

std::string_view PageNameOfUrl(std::string_view url) {
    url = url.substr(0, url.find_first_of("?#"));
    std::size_t slash = url.rfind('/');
    return slash == std::string_view::npos ? url : url.substr(slash + 1);
}
