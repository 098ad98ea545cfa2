/*
 * Tests TranslateXMLToHTML against fixture reports using both the body and the tree stylesheet.
 * Each result is parsed as HTML into a Shape: a depth-first list of element strings carrying every
 * attribute except title and alt, plus sets of the ids and of the data- references. Comparing the
 * element lists across the UI languages shows that the stylesheets differ only in their labels.
 * Matching the references against the ids shows that the tree and the body point at entries that
 * exist.
 */
#include "viewer/ReportTranslation.h"

#include <gtest/gtest.h>
#include <libxml/HTMLparser.h>

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"

namespace {

// English is also the baseline that every language, English included, is compared against.
constexpr std::uint16_t kLanguages[] = {kUiEnglish,           kUiGerman, kUiFrench, kUiJapanese,
                                        kUiChineseSimplified, kUiSpanish};

// The path is relative to the working directory; a missing file or text that is not UTF-8 gives an
// empty report.
std::u16string ReadReport(const std::string& name) {
    std::ifstream file("tests/fixtures/reports/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return Utf8ToUtf16(text.str()).value_or(u"");
}

// What must not differ between languages: every element with its ids, classes, links and
// script hooks, in order. Text and tooltips are the labels, which do.
struct Shape {
    // Each entry is the tag name followed by " name=value" for each kept attribute, in document
    // order.
    std::vector<std::string> elements;
    std::set<std::string> ids;
    std::set<std::string> references;  // data-report, data-tree and data-branch values

    void Add(xmlNode* node) {
        // Walks the siblings and recurses into each element's children, so parents come before
        // their contents.
        for (; node; node = node->next) {
            if (node->type != XML_ELEMENT_NODE) {
                continue;
            }
            std::string element = reinterpret_cast<const char*>(node->name);
            for (xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
                std::string name = reinterpret_cast<const char*>(attribute->name);
                if (name == "title" || name == "alt") {
                    continue;
                }
                // For an attribute node this gives its value; a null result counts as empty, and
                // the result must be freed with xmlFree.
                xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNode*>(attribute));
                std::string text = value ? reinterpret_cast<const char*>(value) : "";
                xmlFree(value);
                element += " " + name + "=" + text;
                if (name == "id") {
                    ids.insert(text);
                } else if (name.rfind("data-", 0) == 0) {
                    references.insert(name + "=" + text);
                }
            }
            elements.push_back(element);
            Add(node->children);
        }
    }
};

Shape ShapeOf(const std::u16string& html) {
    std::string bytes = Utf16ToUtf8(html);
    Shape shape;
    htmlDocPtr document =
        htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "UTF-8",
                       HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
    if (document) {
        shape.Add(xmlDocGetRootElement(document));
        xmlFreeDoc(document);
    }
    return shape;
}

// Works on a copy, because TranslateXMLToHTML can change the text it is given, as the byte order
// mark test shows.
std::unique_ptr<std::u16string> Translate(const std::u16string& report, std::string_view stylesheet,
                                          std::uint16_t language) {
    std::u16string text = report;
    return TranslateXMLToHTML(text, stylesheet, language);
}

TEST(ReportTranslation, AByteOrderMarkLeavesTheTextItself) {
    OverrideUiLanguage(kUiEnglish);
    std::u16string report = u"\uFEFF" + ReadReport("seven-apps.xml");
    // Makes sure the fixture was read, so that the check on front() concerns more than the mark
    // alone.
    ASSERT_GT(report.size(), 1u);
    EXPECT_NE(TranslateXMLToHTML(report, kTreeStylesheet), nullptr);
    // The mark must be gone from the caller's own string after the call.
    EXPECT_NE(report.front(), u'\uFEFF');
}

TEST(ReportTranslation, UnknownStylesheetsAndUnreadableReportsGiveNothing) {
    std::u16string report = ReadReport("full.xml");
    EXPECT_EQ(Translate(report, "QVR_REPORT_OTHER.XSL", kUiEnglish), nullptr);
    // A language number outside kLanguages gives no result.
    EXPECT_EQ(Translate(report, kBodyStylesheet, 1049), nullptr) << "no fallback language";
    // Unclosed elements make the report unreadable.
    EXPECT_EQ(Translate(u"<_><Report>", kBodyStylesheet, kUiEnglish), nullptr);
}

// A character beyond U+FFFF is written in report text as one reference of its code point; the
// stylesheets read it as that character, in the tree and in the body.
TEST(ReportTranslation, CharactersBeyondTheBasicPlaneReachThePage) {
    std::u16string report = ReadReport("seven-apps.xml");
    const std::u16string caption = u"<Caption Value=\"Microsoft Windows 10 Pro\"/>";
    std::size_t at = report.find(caption);
    ASSERT_NE(at, std::u16string::npos);
    // U+10FFFF is the highest code point there is, so both the largest value and a common one
    // beyond U+FFFF are tried.
    report.replace(at, caption.size(), u"<Caption Value=\"Windows &#x1F600; &#x10FFFF;\"/>");
    for (std::string_view stylesheet : {kBodyStylesheet, kTreeStylesheet}) {
        SCOPED_TRACE(std::string(stylesheet));
        std::unique_ptr<std::u16string> html = Translate(report, stylesheet, kUiEnglish);
        ASSERT_NE(html, nullptr);
        // Only the body's text is checked for the characters; in both outputs the reference must
        // be gone, neither left raw nor escaped a second time.
        if (stylesheet == kBodyStylesheet) {
            EXPECT_NE(html->find(u"Windows \U0001F600 \U0010FFFF"), std::u16string::npos);
        }
        EXPECT_EQ(html->find(u"&#x1F600;"), std::u16string::npos);
        EXPECT_EQ(html->find(u"&amp;#x"), std::u16string::npos);
    }
}

// Every language has both stylesheets, and they differ only in their labels.
TEST(ReportTranslation, EveryLanguageGivesTheSameStructure) {
    for (const char* report : {"full.xml", "no-wmi.xml", "hostile.xml"}) {
        std::u16string text = ReadReport(report);
        for (std::string_view stylesheet : {kBodyStylesheet, kTreeStylesheet}) {
            std::unique_ptr<std::u16string> english = Translate(text, stylesheet, kUiEnglish);
            ASSERT_NE(english, nullptr) << report << " " << stylesheet;
            Shape expected = ShapeOf(*english);
            // Without this check, a parse that failed for every language would give empty shapes
            // that compare equal.
            ASSERT_FALSE(expected.elements.empty());
            for (std::uint16_t language : kLanguages) {
                SCOPED_TRACE(std::string(report) + " " + std::string(stylesheet) + " " +
                             std::to_string(language));
                std::unique_ptr<std::u16string> html = Translate(text, stylesheet, language);
                ASSERT_NE(html, nullptr);
                EXPECT_EQ(html->find(u"@@"), std::u16string::npos) << "a placeholder left";
                // Ids and data- references are part of each element string, so comparing the lists
                // covers them too.
                EXPECT_EQ(ShapeOf(*html).elements, expected.elements);
            }
        }
    }
}

// The tree and the body name each other's entries; a name on one side must exist on the other.
TEST(ReportTranslation, TreeAndBodyReferToEachOther) {
    for (const char* report : {"full.xml", "no-wmi.xml", "no-maker.xml", "seven-apps.xml",
                               "hostile.xml", "german-booleans.xml"}) {
        SCOPED_TRACE(report);
        std::u16string text = ReadReport(report);
        std::unique_ptr<std::u16string> body = Translate(text, kBodyStylesheet, kUiEnglish);
        std::unique_ptr<std::u16string> tree = Translate(text, kTreeStylesheet, kUiEnglish);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(tree, nullptr);
        Shape bodyShape = ShapeOf(*body);
        Shape treeShape = ShapeOf(*tree);
        for (const std::string& reference : treeShape.references) {
            if (reference.rfind("data-report=", 0) == 0) {
                // 12 is the length of "data-report=". A tree entry's data-report value must be an
                // id in the body.
                EXPECT_TRUE(bodyShape.ids.count(reference.substr(12))) << reference;
            }
        }
        for (const std::string& reference : bodyShape.references) {
            if (reference.rfind("data-report=", 0) == 0) {
                EXPECT_TRUE(bodyShape.ids.count(reference.substr(12))) << reference;
            } else if (reference.rfind("data-tree=", 0) == 0) {
                // 10 is the length of "data-tree="; data-tree and data-branch values in the body
                // must be ids in the tree.
                EXPECT_TRUE(treeShape.ids.count(reference.substr(10))) << reference;
            } else if (reference.rfind("data-branch=", 0) == 0) {
                EXPECT_TRUE(treeShape.ids.count(reference.substr(12))) << reference;
            }
        }
    }
}

}  // namespace
