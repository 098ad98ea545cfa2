#include "viewer/ReportViewHtml.h"

#include <new>

#include "base/SideWork.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/memory/ProcessMemory.h"
#include "viewer/ReportTranslation.h"
#include "viewer/ViewerPages.h"

ReportViewHtml ReportViewHtml::Translate(std::u16string& reportXml, std::uint16_t language,
                                         const TreeReady& treeReady) {
    // Removed here, once, so that the two transformations below only read the text.
    DropByteOrderMark(reportXml);
    if (language == 0) {
        language = GetUiLanguage();
    }
    ReportViewHtml html;
    auto translate = [&](std::string_view stylesheet, std::unique_ptr<std::u16string>& result) {
        try {
            result = TranslateXMLToHTML(reportXml, stylesheet, language);
        } catch (const std::bad_alloc&) {
            result.reset();
        }
    };
    // The tree is made on a thread of its own while this one makes the body: a large report
    // takes seconds with each stylesheet. Without a thread, one after the other. Memory that
    // runs out fails a stylesheet as a failed transformation would.
    auto translateTree = [&] {
        translate(kTreeStylesheet, html.m_tree);
        // A hand-over that fails leaves the tree to be taken with the body.
        try {
            if (treeReady) {
                treeReady(html.m_tree.get());
            }
        } catch (const std::bad_alloc&) {
        }
        // The tree's documents are freed by now; their memory goes back rather than staying
        // in this thread's heap while the body's documents grow.
        process_memory::ReturnFreedMemory();
    };
    {
        SideWork tree(translateTree);
        translate(kBodyStylesheet, html.m_body);
    }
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
