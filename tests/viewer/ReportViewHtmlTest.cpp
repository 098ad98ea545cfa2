#include "viewer/ReportViewHtml.h"

#include <gtest/gtest.h>

#include "localisation/Localisation.h"
#include "viewer/ReportTranslation.h"
#include "viewer/ViewerPages.h"

namespace {

const char16_t kReport[] =
    u"\uFEFF<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<ForSupport Value=\"False\"/>\r\n"
    u"\t\t<Wrkst_Name Value=\"ws-one\"/>\r\n\t</Report>\r\n\t<Machine "
    u"AvailMem=\"512\"/>\r\n</_>\r\n";

class ReportViewHtmlTest : public testing::Test {
protected:
    void SetUp() override { OverrideUiLanguage(kUiEnglish); }
};

TEST_F(ReportViewHtmlTest, EachPageReceivesItsOwnFragment) {
    std::u16string report = kReport;
    int handedOver = 0;
    std::u16string earlyTree;
    ReportViewHtml html = ReportViewHtml::Translate(report, 0, [&](const std::u16string* tree) {
        ++handedOver;
        earlyTree = tree ? *tree : u"(null)";
    });
    ASSERT_TRUE(html.Shown());
    EXPECT_EQ(html.Page(), kIndexPage);
    EXPECT_NE(report.front(), u'\uFEFF') << "the mark is gone from the report text itself";

    const std::u16string* body = html.FragmentFor(kContentsPage);
    const std::u16string* tree = html.FragmentFor(kTreePage);
    const std::u16string* error = html.FragmentFor(kErrorPage);
    ASSERT_TRUE(body && tree && error);
    EXPECT_NE(body->find(u"id=\"summary\""), std::u16string::npos);
    EXPECT_NE(tree->find(u"id=\"Summary\""), std::u16string::npos);
    EXPECT_NE(*body, *tree);
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(earlyTree, *tree) << "the tree handed over early is the one the frame receives";
    // Made side by side, each is what its stylesheet makes of the report alone.
    std::u16string again = kReport;
    std::unique_ptr<std::u16string> bodyAlone = TranslateXMLToHTML(again, kBodyStylesheet);
    std::unique_ptr<std::u16string> treeAlone = TranslateXMLToHTML(again, kTreeStylesheet);
    ASSERT_TRUE(bodyAlone && treeAlone);
    EXPECT_EQ(*body, *bodyAlone);
    EXPECT_EQ(*tree, *treeAlone);
    EXPECT_NE(error->find(u"<caption>Error viewing report</caption>"), std::u16string::npos);
    // The frameset and the banner are written into by nobody; names are compared exactly.
    for (std::string_view page : {kIndexPage, kBannerPage, std::string_view("contents.htm"),
                                  std::string_view("XMLTREE.HTM"), std::string_view("")}) {
        EXPECT_EQ(html.FragmentFor(page), nullptr) << page;
    }
}

TEST_F(ReportViewHtmlTest, AFailedStylesheetShowsTheErrorPageAndLeavesItsFrameEmpty) {
    std::u16string report = u"<_><Report></_>";
    int handedOver = 0;
    const std::u16string* earlyTree = &report;
    ReportViewHtml html = ReportViewHtml::Translate(report, 0, [&](const std::u16string* tree) {
        ++handedOver;
        earlyTree = tree;
    });
    EXPECT_FALSE(html.Shown());
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(earlyTree, nullptr) << "a tree that failed is handed over as none";
    EXPECT_EQ(html.Page(), kErrorPage);
    EXPECT_EQ(html.FragmentFor(kContentsPage), nullptr);
    EXPECT_EQ(html.FragmentFor(kTreePage), nullptr);
    ASSERT_NE(html.FragmentFor(kErrorPage), nullptr);
}

TEST(PageNameOfUrlTest, IsTheTextAfterTheLastSlash) {
    struct Case {
        std::string_view url;
        std::string_view page;
    };
    const Case cases[] = {
        {"res://app/Contents.htm", "Contents.htm"},
        {"res://app/Contents.htm#top", "Contents.htm"},
        {"res://app/sub/xmlTree.htm?x=/y", "xmlTree.htm"},
        {"xmlTree.htm", "xmlTree.htm"},
        {"res://app/", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PageNameOfUrl(c.url), c.page) << c.url;
    }
}

}  // namespace
