#include "viewer/ReportViewHtml.h"

#include <latch>
#include <new>
#include <thread>

#include "base/SideWork.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/memory/ProcessMemory.h"
#include "viewer/ReportTranslation.h"
#include "viewer/ViewerPages.h"

namespace {

// The body stylesheet's parameter that picks a part of the body, and its two parts: every section
// up to the application list, and the section of each application.
constexpr char kBodyPartParameter[] = "part";
constexpr char kBodyHeadPart[] = "head";
constexpr char kBodyDetailsPart[] = "details";
// Where the head's summary ends; the mark is not part of the body.
constexpr std::u16string_view kSummaryEnd = u"<!--summary end-->";

// The line break that ends a whole transformation's output follows the last part of the body,
// even one that has no section (a report without applications). False when there is no memory
// for it.
bool EndWithLineBreak(std::u16string& part) {
    try {
        if (!part.ends_with(u'\n')) {
            part.push_back(u'\n');
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// The head ends where the whole body would go on, without the line break that ends every
// transformation's output.
void EndWithoutLineBreak(std::u16string& part) {
    if (part.ends_with(u'\n')) {
        part.pop_back();
    }
}

}  // namespace

ReportViewHtml ReportViewHtml::Translate(std::u16string& reportXml, std::uint16_t language,
                                         const PartReady& partReady) {
    // Removed here, once, so that the transformations below only read the text.
    DropByteOrderMark(reportXml);
    if (language == 0) {
        language = GetUiLanguage();
    }
    ReportViewHtml html;
    // Memory that runs out fails a stylesheet as a failed transformation would.
    auto translate = [&](std::string_view stylesheet, const XsltParameters& parameters,
                         const XsltHtmlMade& made) {
        try {
            return TranslateXMLToHTML(reportXml, stylesheet, language, parameters, made);
        } catch (const std::bad_alloc&) {
            return std::unique_ptr<std::u16string>();
        }
    };
    // Each part is handed over as soon as it is made, before its transformation's documents are
    // freed. A hand-over that fails leaves the part to be taken with the rest.
    auto handOver = [&](std::string_view page, std::size_t index, std::size_t count,
                        std::u16string_view part) noexcept {
        try {
            if (partReady) {
                partReady(page, index, count, part);
            }
        } catch (const std::bad_alloc&) {
        }
    };
    // A large report takes seconds with each stylesheet. The body is made in two parts, so
    // that this thread makes the first while another makes the tree and then the second. Without
    // a thread, one after the other. The first is handed over as two: the summary and the rest.
    std::unique_ptr<std::u16string> head;
    std::unique_ptr<std::u16string> details;
    const std::thread::id caller = std::this_thread::get_id();
    std::latch headMade(1);
    {
        SideWork side([&] {
            html.m_tree = translate(kTreeStylesheet, {}, [&](std::u16string& tree) noexcept {
                handOver(kTreePage, 0, 1, tree);
            });
            // The tree's documents are freed by now; their memory goes back rather than
            // staying in this thread's heap while the body's documents grow.
            process_memory::ReturnFreedMemory();
            // Parts handed over go to a window, which shows the summary first: the details wait
            // for the head rather than slow it down, and are made while the summary is drawn.
            if (partReady && std::this_thread::get_id() != caller) {
                headMade.wait();
            }
            details = translate(kBodyStylesheet, {{kBodyPartParameter, kBodyDetailsPart}},
                                [&](std::u16string& part) noexcept {
                                    if (EndWithLineBreak(part)) {
                                        handOver(kContentsPage, 2, 3, part);
                                    }
                                });
            if (details && !EndWithLineBreak(*details)) {
                details.reset();
            }
        });
        {
            // Lets the details start once the head is made, or has failed in any way.
            struct CountDownAtEnd {
                std::latch& latch;
                ~CountDownAtEnd() { latch.count_down(); }
            } headDone{headMade};
            head = translate(kBodyStylesheet, {{kBodyPartParameter, kBodyHeadPart}},
                             [&](std::u16string& part) noexcept {
                                 EndWithoutLineBreak(part);
                                 // The summary goes first, so that it is seen while the sections
                                 // after it are still being added.
                                 std::size_t end = part.find(kSummaryEnd);
                                 if (end == std::u16string::npos) {
                                     end = part.size();
                                 } else {
                                     part.erase(end, kSummaryEnd.size());
                                 }
                                 const std::u16string_view made = part;
                                 handOver(kContentsPage, 0, 3, made.substr(0, end));
                                 handOver(kContentsPage, 1, 3, made.substr(end));
                             });
        }
    }
    if (head && details) {
        try {
            head->append(*details);
            html.m_body = std::move(head);
        } catch (const std::bad_alloc&) {
        }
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
