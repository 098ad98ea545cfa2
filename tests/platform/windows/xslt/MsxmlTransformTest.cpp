/*
 * Tests the platform's XSLT transform through the shared xslt_test helpers. Successful transforms
 * must give the expected HTML while writing nothing to the trace. Failures must leave the caller's
 * result alone and write exactly one diagnostic with a given first line and reason. A further test
 * runs several transforms on threads at once. Tracing is switched on once for the suite, before
 * any test runs, and each test first checks that it took effect, so an empty trace means
 * something.
 */
#include "platform/xslt/XsltTransform.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/trace/Trace.h"
#include "tests/platform/xslt/XsltTestTexts.h"
#include "tests/support/TestSystem.h"

namespace {

using xslt_test::kReport;
using xslt_test::kShowClass;
using xslt_test::Outcome;
using xslt_test::RunTransform;
using xslt_test::Stylesheet;
using xslt_test::U16;

class MsxmlTransformTest : public ::testing::Test {
protected:
    // Diagnostics go to the trace, which shows them on standard error only when asked.
    static void SetUpTestSuite() { test_system::SetVariable("QUORVANE_TRACE", "1"); }
    // Without tracing on, the checks for an empty trace would pass whatever the transform did.
    void SetUp() override { ASSERT_TRUE(TraceEnabled()); }
};

TEST_F(MsxmlTransformTest, TransformsSilently) {
    // UTF-8 characters of two, three and four bytes; the last one needs a surrogate pair in
    // UTF-16.
    const std::string nonAscii = "caf\u00E9 \u771F \U0001F600";
    // The output is the "part" value, a bar, then the "other" value. "part" defaults to "whole",
    // and "other" has no default, so it is empty.
    const std::string showParameters = Stylesheet(
        "<xsl:param name=\"part\" select=\"'whole'\"/><xsl:param name=\"other\"/>"
        "<xsl:template match=\"/\"><p><xsl:value-of select=\"$part\"/>|"
        "<xsl:value-of select=\"$other\"/></p></xsl:template>");
    struct Case {
        const char* label;
        std::string xml;
        std::string xsl;
        XsltParameters parameters;
        std::u16string expected;
    };
    // Each expected output ends in a newline. An attribute value holding a double quote is written
    // in single quotes. Parameter values arrive as plain text, even when they read like XPath. A
    // parameter the stylesheet does not declare changes nothing.
    const Case cases[] = {
        {"element text and attribute",
         kReport,
         kShowClass,
         {},
         u"<div class=\"report\" id=\"summary\"><p>CPU</p></div>\n"},
        {"values are escaped for HTML",
         "<_><V Value=\"a&lt;b&amp;c&quot;d\"/></_>",
         Stylesheet("<xsl:template match=\"/\"><a title=\"{_/V/@Value}\">"
                    "<xsl:value-of select=\"_/V/@Value\"/></a></xsl:template>"),
         {},
         u"<a title='a&lt;b&amp;c\"d'>a&lt;b&amp;c\"d</a>\n"},
        {"a blank written between values is kept",
         "<_><V A=\"1\" B=\"2\"/></_>",
         Stylesheet("<xsl:template match=\"/\"><p><xsl:value-of select=\"_/V/@A\"/>"
                    "<xsl:text> </xsl:text><xsl:value-of select=\"_/V/@B\"/></p>"
                    "</xsl:template>"),
         {},
         u"<p>1 2</p>\n"},
        {"text that is not ASCII",
         "<?xml version=\"1.0\"?><_><V>" + nonAscii + "</V></_>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" +
             Stylesheet("<xsl:template match=\"/\"><p>" + nonAscii +
                        "|<xsl:value-of select=\"_/V\"/></p></xsl:template>"),
         {},
         U16("<p>" + nonAscii + "|" + nonAscii + "</p>\n")},
        {"a sorted list read back as nodes",
         "<_><V N=\"b\"/><V N=\"c\"/><V N=\"a\"/></_>",
         Stylesheet("<xsl:template match=\"/\"><xsl:variable name=\"sorted\">"
                    "<xsl:for-each select=\"_/V\"><xsl:sort select=\"@N\"/><i>"
                    "<xsl:value-of select=\"@N\"/></i></xsl:for-each></xsl:variable>"
                    "<p><xsl:copy-of select=\"msxsl:node-set($sorted)/i[position() &gt; 1]\"/>"
                    "</p></xsl:template>",
                    " xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\""
                    " exclude-result-prefixes=\"msxsl\""),
         {},
         u"<p><i>b</i><i>c</i></p>\n"},
        {"parameters: none given", kReport, showParameters, {}, u"<p>whole|</p>\n"},
        {"parameters: both given",
         kReport,
         showParameters,
         {{"other", "2"}, {"part", "details"}},
         u"<p>details|2</p>\n"},
        {"parameters: a text that reads as an expression stays text",
         kReport,
         showParameters,
         {{"part", "count(//*) | 'x\" or \"y'"}},
         u"<p>count(//*) | 'x\" or \"y'|</p>\n"},
        {"parameters: not ASCII",
         kReport,
         showParameters,
         {{"part", "caf\u00E9 \u771F"}},
         u"<p>caf\u00E9 \u771F|</p>\n"},
        {"parameters: a name the stylesheet does not declare",
         kReport,
         showParameters,
         {{"unknown", "x"}},
         u"<p>whole|</p>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<std::u16string> result;
        Outcome outcome = RunTransform(c.xml, c.xsl, result, c.parameters);
        EXPECT_TRUE(outcome.succeeded);
        // Nothing may be written to the trace by a transform that succeeds.
        EXPECT_EQ(outcome.trace, "");
        EXPECT_EQ(outcome.madeCalls, 1);
        ASSERT_NE(result, nullptr);
        // Compared as UTF-8 so that a mismatch prints as readable text.
        EXPECT_EQ(Utf16ToUtf8(*result), Utf16ToUtf8(c.expected));
    }
}

TEST_F(MsxmlTransformTest, TheHtmlIsShownAsMadeAndItsChangesStand) {
    xslt_test::ExpectHtmlShownAsMadeAndItsChangesKept();
}

TEST_F(MsxmlTransformTest, FailuresLeaveTheResultAndWriteOneDiagnostic) {
    const xslt_test::FailingTexts texts;
    // The bindings take FailingTexts' members in the order they are declared, so that order must
    // not change.
    const auto& [report, stylesheet, malformedReport, malformedStylesheet, empty, notXslt,
                 terminates] = texts;
    // Its only template matches the root and writes nothing, which leads to the "no output"
    // reason.
    const std::u16string emptyOutput = U16(Stylesheet("<xsl:template match=\"/\"/>"));
    // The other engine's node-set: this processor makes an empty text of it without an error.
    const std::u16string otherNodeSet =
        U16(Stylesheet("<xsl:template match=\"/\"><xsl:variable name=\"v\"><i/></xsl:variable>"
                       "<p><xsl:value-of select=\"count(exsl:node-set($v)/i)\"/></p>"
                       "</xsl:template>",
                       " xmlns:exsl=\"http://exslt.org/common\""));
    const std::u16string imports =
        U16(Stylesheet("<xsl:import href=\"other.xsl\"/>"
                       "<xsl:template match=\"/\"><p/></xsl:template>"));
    const std::u16string script =
        U16(Stylesheet("<msxsl:script language=\"JScript\" implements-prefix=\"user\">"
                       "function f() { return 1; }</msxsl:script>"
                       "<xsl:template match=\"/\"><p/></xsl:template>",
                       " xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" xmlns:user=\"urn:user\""));
    const std::u16string extension = U16(
        Stylesheet("<xsl:template match=\"/\"><exsl:document href=\"out.html\">x</exsl:document>"
                   "</xsl:template>",
                   " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""));

    // Some systems' parser says little more than a code, and their processor stops some
    // stylesheets with an empty output rather than an error.
    const std::string& xmlFailure = xslt_test::kReportFailure;
    const std::string& xslFailure = xslt_test::kStylesheetFailure;
    const std::string& transformFailure = xslt_test::kTransformFailure;
    // A null text stands for a missing input. An empty reason part matches any trace, since
    // finding "" always succeeds. When both inputs are malformed, only the report's failure is
    // named.
    const xslt_test::FailureCase cases[] = {
        {"report not well-formed", &malformedReport, &stylesheet, xmlFailure, "0x"},
        {"report empty", &empty, &stylesheet, xmlFailure, "empty"},
        {"report missing", nullptr, &stylesheet, xmlFailure, "empty"},
        {"both not well-formed: the report is named", &malformedReport, &malformedStylesheet,
         xmlFailure, "0x"},
        {"stylesheet not well-formed", &report, &malformedStylesheet, xslFailure, "0x"},
        {"stylesheet empty", &report, &empty, xslFailure, "empty"},
        {"stylesheet missing", &report, nullptr, xslFailure, "empty"},
        {"well-formed but no stylesheet", &report, &notXslt, transformFailure, ""},
        {"an empty output", &report, &emptyOutput, transformFailure, "no output"},
        {"a node-set function this processor lacks", &report, &otherNodeSet, transformFailure,
         "no output"},
        {"stylesheet stops the transformation", &report, &terminates, transformFailure, ""},
        {"another stylesheet imported", &report, &imports, transformFailure, "xsl:import"},
        {"script", &report, &script, transformFailure, "msxsl:script"},
        {"an extension element", &report, &extension, transformFailure, "extension"},
    };
    for (const xslt_test::FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Preset with a value, and its address kept, so the helper can tell whether the failure
        // replaced or changed the result.
        auto result = std::make_unique<std::u16string>(u"previous");
        const std::u16string* before = result.get();
        Outcome outcome = RunTransform(c.xml, c.xsl, result);
        xslt_test::ExpectOneDiagnostic(outcome, c.firstLine, result, before);
        EXPECT_NE(outcome.trace.find(c.reasonPart), std::string::npos) << outcome.trace;
    }
}

// The report view makes its two parts side by side, each on a thread of its own.
TEST_F(MsxmlTransformTest, ThreadsTransformSideBySide) {
    const std::u16string stylesheet = U16(kShowClass);
    const char* classes[] = {"CPU", "BIOS", "Disk", "Memory"};
    std::vector<std::unique_ptr<std::u16string>> results(std::size(classes));
    // Uses char rather than bool because std::vector<bool> packs its elements into bits, and
    // threads writing neighbouring elements would then race.
    std::vector<char> succeeded(std::size(classes), 0);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        // The index is copied and everything else is shared by reference. Each thread writes only
        // its own slot and uses its own XsltTransform.
        threads.emplace_back([&, i] {
            const std::u16string report = U16("<_><Machine><Class ClassName=\"" +
                                              std::string(classes[i]) + "\"/></Machine></_>");
            succeeded[i] = XsltTransform().GetHtmlFromXsl(&report, &stylesheet, results[i]);
        });
    }
    // Every thread is joined before any result is read.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < std::size(classes); ++i) {
        SCOPED_TRACE(classes[i]);
        EXPECT_TRUE(succeeded[i]);
        ASSERT_NE(results[i], nullptr);
        // Each output must hold its own class name, so results from different threads cannot be
        // mixed up.
        EXPECT_NE(Utf16ToUtf8(*results[i]).find(std::string("<p>") + classes[i] + "</p>"),
                  std::string::npos);
    }
}

}  // namespace
