/*
 * Tests ReportViewHtml::Translate against the report view's pages: which page receives which
 * fragment, that the parts handed over early join to the fragments kept, that the parts made side
 * by side equal each stylesheet's output alone, and that a report that cannot be parsed leads to
 * the error page. HandedOver collects the hand-overs under a mutex, because the tree's part and
 * the details arrive from another thread than the head's parts. Each test sets the UI language to
 * English first, so that language 0 and the error caption resolve the same way every run.
 */
#include "viewer/ReportViewHtml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "base/TextEncoding.h"

#include "localisation/Localisation.h"
#include "viewer/ReportTranslation.h"
#include "viewer/ViewerPages.h"

namespace {

// Starts with a byte-order mark and uses CRLF line ends, so the tests see the mark removed from
// the caller's own string.
const char16_t kReport[] =
    u"\uFEFF<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<ForSupport Value=\"False\"/>\r\n"
    u"\t\t<Wrkst_Name Value=\"ws-one\"/>\r\n\t</Report>\r\n\t<Machine "
    u"AvailMem=\"512\"/>\r\n</_>\r\n";

class ReportViewHtmlTest : public testing::Test {
protected:
    // Language 0 passed to Translate resolves to this UI language, and the English error caption
    // checked below depends on it.
    void SetUp() override { OverrideUiLanguage(kUiEnglish); }
};

// The parts handed over while the stylesheets run, by page; they come from two threads.
struct HandedOver {
    std::mutex lock;
    std::map<std::string, std::vector<std::u16string>, std::less<>> parts;
    // Each hand-over's page and index in arrival order, so the body's order can be checked apart
    // from the tree's.
    std::vector<std::pair<std::string, std::size_t>> order;
    int calls = 0;

    ReportViewHtml::PartReady Taker() {
        return [this](std::string_view page, std::size_t index, std::size_t count,
                      std::u16string_view part) {
            std::lock_guard<std::mutex> hold(lock);
            ++calls;
            order.emplace_back(page, index);
            std::vector<std::u16string>& pageParts = parts[std::string(page)];
            // Each call grows the page's list to its count; if index 2 of 3 came first, slots 0
            // and 1 would read "(missing)" until their own calls fill them, so a part never handed
            // over shows in the joined text.
            pageParts.resize(count, u"(missing)");
            pageParts.at(index) = part;
        };
    }

    // Joins in index order; operator[] makes an empty list for a page never handed over, which
    // joins to an empty string.
    std::u16string Joined(std::string_view page) {
        std::u16string joined;
        for (const std::u16string& part : parts[std::string(page)]) {
            joined += part;
        }
        return joined;
    }
};

// The path is relative to the working directory; a file that is missing or is not valid UTF-8
// gives an empty report.
std::u16string FixtureReport(const std::string& name) {
    std::ifstream file("tests/fixtures/reports/" + name, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return Utf8ToUtf16(text.str()).value_or(u"");
}

TEST_F(ReportViewHtmlTest, EachPageReceivesItsOwnFragment) {
    std::u16string report = kReport;
    HandedOver handedOver;
    ReportViewHtml html = ReportViewHtml::Translate(report, 0, handedOver.Taker());
    ASSERT_TRUE(html.Shown());
    EXPECT_EQ(html.Page(), kIndexPage);
    // Translate takes the report by reference and drops the mark from it.
    EXPECT_NE(report.front(), u'\uFEFF') << "the mark is gone from the report text itself";

    const std::u16string* body = html.FragmentFor(kContentsPage);
    const std::u16string* tree = html.FragmentFor(kTreePage);
    const std::u16string* error = html.FragmentFor(kErrorPage);
    ASSERT_TRUE(body && tree && error);
    EXPECT_NE(body->find(u"id=\"summary\""), std::u16string::npos);
    // The body's summary id is lower case and the tree's is capitalised, so each check finds only
    // its own stylesheet's output.
    EXPECT_NE(tree->find(u"id=\"Summary\""), std::u16string::npos);
    EXPECT_NE(*body, *tree);
    EXPECT_EQ(handedOver.Joined(kTreePage), *tree)
        << "the tree handed over early is the one the frame receives";
    EXPECT_EQ(handedOver.Joined(kContentsPage), *body);
    EXPECT_NE(error->find(u"<caption>Error viewing report</caption>"), std::u16string::npos);
    // The frameset and the banner are written into by nobody; names are compared exactly.
    for (std::string_view page : {kIndexPage, kBannerPage, std::string_view("contents.htm"),
                                  std::string_view("XMLTREE.HTM"), std::string_view("")}) {
        EXPECT_EQ(html.FragmentFor(page), nullptr) << page;
    }
}

// The body is made in parts side by side with the tree; joined, they are what each stylesheet
// makes of the report alone, with applications and processes or without any, and whatever the
// report's values say.
TEST_F(ReportViewHtmlTest, ThePartsMadeSideBySideAreWhatEachStylesheetMakesAlone) {
    std::u16string markInAValue = kReport;
    // Replaces the six characters of "ws-one" with escaped text that parses to the very mark
    // Translate splits the head on, so a value in the report must not move the split.
    markInAValue.replace(markInAValue.find(u"ws-one"), 6, u"&lt;!--summary end--&gt;");
    for (std::u16string report :
         {FixtureReport("full.xml"), std::u16string(kReport), markInAValue}) {
        // Copied before Translate alters the report, so the lone runs below start from the same
        // text, mark included.
        std::u16string again = report;
        HandedOver handedOver;
        ReportViewHtml html = ReportViewHtml::Translate(report, 0, handedOver.Taker());
        ASSERT_TRUE(html.Shown());
        std::unique_ptr<std::u16string> bodyAlone = TranslateXMLToHTML(again, kBodyStylesheet);
        std::unique_ptr<std::u16string> treeAlone = TranslateXMLToHTML(again, kTreeStylesheet);
        ASSERT_TRUE(bodyAlone && treeAlone);
        EXPECT_EQ(*html.FragmentFor(kContentsPage), *bodyAlone);
        EXPECT_EQ(*html.FragmentFor(kTreePage), *treeAlone);

        // Four hand-overs: one for the tree and three for the body, namely the summary, the rest
        // of the head and the details.
        EXPECT_EQ(handedOver.calls, 4);
        ASSERT_EQ(handedOver.parts[std::string(kTreePage)].size(), 1u);
        const std::vector<std::u16string>& body = handedOver.parts[std::string(kContentsPage)];
        ASSERT_EQ(body.size(), 3u);
        EXPECT_EQ(body[0] + body[1] + body[2], *bodyAlone);
        // The summary, whole and alone; then the sections up to the application list; then the
        // sections of the applications.
        EXPECT_EQ(body[0].rfind(u"<div class=\"report\" id=\"summary\">", 0), 0u)
            << Utf16ToUtf8(body[0]);
        // Searching from 1 proves the summary holds exactly one report section.
        EXPECT_EQ(body[0].find(u"<div class=\"report\"", 1), std::u16string::npos);
        EXPECT_TRUE(body[0].ends_with(u"</div>")) << Utf16ToUtf8(body[0]);
        EXPECT_EQ(body[1].rfind(u"<div class=\"report\"", 0), 0u);
        EXPECT_NE(body[1].find(u"id=\"applications\""), std::u16string::npos);
        EXPECT_EQ(body[2].find(u"id=\"applications\""), std::u16string::npos);
        // The body's parts come in order.
        std::vector<std::size_t> bodyOrder;
        // The tree's hand-over may arrive between the body's from the other thread, so only the
        // contents page's indexes are kept.
        for (const auto& [page, index] : handedOver.order) {
            if (page == kContentsPage) {
                bodyOrder.push_back(index);
            }
        }
        EXPECT_EQ(bodyOrder, (std::vector<std::size_t>{0, 1, 2}));
    }
}

TEST_F(ReportViewHtmlTest, AFailedStylesheetShowsTheErrorPageAndLeavesItsFrameEmpty) {
    // The Report element is never closed, so the parse fails and neither stylesheet produces
    // output.
    std::u16string report = u"<_><Report></_>";
    HandedOver handedOver;
    ReportViewHtml html = ReportViewHtml::Translate(report, 0, handedOver.Taker());
    EXPECT_FALSE(html.Shown());
    EXPECT_EQ(handedOver.calls, 0) << "nothing that failed is handed over";
    EXPECT_EQ(html.Page(), kErrorPage);
    EXPECT_EQ(html.FragmentFor(kContentsPage), nullptr);
    EXPECT_EQ(html.FragmentFor(kTreePage), nullptr);
    ASSERT_NE(html.FragmentFor(kErrorPage), nullptr);
}

}  // namespace
