/*
 * Tests PageWithBody, which puts a fragment between a page's body tags, and the table of pages
 * compiled into the program. The body cases show that tags match regardless of case but not as
 * prefixes of longer names, that anything already in the body is replaced, and that a page without
 * an opening or closing body tag gives an empty string. The other tests check that every listed
 * page is found by its exact name, and that the pages the program fills have empty bodies.
 */
#include "viewer/ViewerPages.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BodyCase {
    const char* what;
    const char* page;
    const char* expected;  // empty: the page has no body to fill
};

// In the second case the start tag ends at the first '>', even inside the quoted class value, so
// the text after it up to the closing tag is replaced.
const BodyCase kBodyCases[] = {
    {"empty body", "<html><body></body></html>", "<html><body>X</body></html>"},
    {"body with attributes and capitals",
     "<HTML><BODY onload=\"init()\" class=\"a>b\"></BODY></HTML>",
     "<HTML><BODY onload=\"init()\" class=\"a>X</BODY></HTML>"},
    {"a tag that only starts like body", "<bodyguard></bodyguard><body>\n</body>",
     "<bodyguard></bodyguard><body>X</body>"},
    {"no body", "<html><frameset></frameset></html>", ""},
    {"body never closed", "<html><body>", ""},
};

TEST(ViewerPages, FragmentsGoBetweenTheBodyTags) {
    for (const BodyCase& test : kBodyCases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(PageWithBody(test.page, "X"), test.expected);
    }
}

TEST(ViewerPages, EveryPageAndPictureIsCompiledIn) {
    for (const ViewerPage& page : ViewerPages()) {
        SCOPED_TRACE(std::string(page.fileName));
        EXPECT_FALSE(FindViewerPage(page.fileName).empty());
    }
    // Lookups are exact: another case or extension finds nothing.
    EXPECT_TRUE(FindViewerPage("QVR_INDEX.HTM").empty()) << "pages are named as pages name them";
    EXPECT_TRUE(FindViewerPage("DISPLAYDATE.HTML").empty());
}

TEST(ViewerPages, PagesTheProgramFillsHaveAnEmptyBody) {
    for (std::string_view name : {kContentsPage, kTreePage, kErrorPage}) {
        SCOPED_TRACE(std::string(name));
        std::span<const unsigned char> bytes = FindViewerPage(name);
        std::string_view page(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Filling with nothing returns the page unchanged only if its body exists and is empty.
        std::string filled = PageWithBody(page, "");
        EXPECT_EQ(filled, page);
    }
}

}  // namespace
