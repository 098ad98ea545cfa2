#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/xslt/XsltTransform.h"

// What the tests of every system's XSLT layer share: small texts and one call with its trace.
namespace xslt_test {

inline std::u16string U16(std::string_view utf8) {
    std::optional<std::u16string> text = Utf8ToUtf16(utf8);
    EXPECT_TRUE(text.has_value()) << utf8;
    return text.value_or(u"");
}

// A stylesheet with html output around the given templates.
inline std::string Stylesheet(std::string_view templates, std::string_view rootAttributes = "") {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"" +
           std::string(rootAttributes) +
           ">"
           "<xsl:output method=\"html\" encoding=\"UTF-8\" omit-xml-declaration=\"yes\"/>" +
           std::string(templates) + "</xsl:stylesheet>";
}

inline const std::string kReport =
    "<_><Report><Item Name=\"Version\" Value=\"2.0\"/></Report>"
    "<Machine><Class ClassName=\"CPU\"/></Machine></_>";

inline const std::string kShowClass = Stylesheet(
    "<xsl:template match=\"/\"><div class=\"report\" id=\"summary\">"
    "<p><xsl:value-of select=\"_/Machine/Class/@ClassName\"/></p></div></xsl:template>");

struct Outcome {
    bool succeeded;
    std::string trace;
    int madeCalls;  // how often the HTML was shown as made
};

// One transformation, with everything it wrote to standard error (the trace, and anything a
// library printed of itself).
inline Outcome RunTransform(const std::u16string* xml, const std::u16string* xsl,
                            std::unique_ptr<std::u16string>& result,
                            const XsltParameters& parameters = {}) {
    int madeCalls = 0;
    testing::internal::CaptureStderr();
    const bool succeeded = XsltTransform().GetHtmlFromXsl(
        xml, xsl, result, parameters, [&](std::u16string&) noexcept { ++madeCalls; });
    return {succeeded, testing::internal::GetCapturedStderr(), madeCalls};
}

inline Outcome RunTransform(const std::string& xml, const std::string& xsl,
                            std::unique_ptr<std::u16string>& result,
                            const XsltParameters& parameters = {}) {
    const std::u16string xmlText = U16(xml);
    const std::u16string xslText = U16(xsl);
    return RunTransform(&xmlText, &xslText, result, parameters);
}

// Texts every engine refuses.
struct FailingTexts {
    const std::u16string report = U16(kReport);
    const std::u16string stylesheet = U16(kShowClass);
    const std::u16string malformedReport = u"<_><Machine></_>";
    const std::u16string malformedStylesheet = u"<xsl:stylesheet";
    const std::u16string empty;
    const std::u16string notXslt = u"<html><body/></html>";
    const std::u16string terminates =
        U16(Stylesheet("<xsl:template match=\"/\"><p>partial</p>"
                       "<xsl:message terminate=\"yes\">Stopped at the summary</xsl:message>"
                       "</xsl:template>"));
};

// The HTML is shown to the caller once, as made, and what the caller makes of it is the result.
inline void ExpectHtmlShownAsMadeAndItsChangesKept() {
    const std::u16string report = U16(kReport);
    const std::u16string stylesheet = U16(kShowClass);
    std::vector<std::u16string> shown;
    std::unique_ptr<std::u16string> result;
    EXPECT_TRUE(XsltTransform().GetHtmlFromXsl(&report, &stylesheet, result, {},
                                               [&](std::u16string& html) noexcept {
                                                   shown.push_back(html);
                                                   html.pop_back();
                                               }));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], u"<div class=\"report\" id=\"summary\"><p>CPU</p></div>\n");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, u"<div class=\"report\" id=\"summary\"><p>CPU</p></div>");
}

// The first words of each kind of diagnostic.
inline const std::string kReportFailure = "Failed to load DOM from xml file. ";
inline const std::string kStylesheetFailure = "Failed to load DOM from xsl file. ";
inline const std::string kTransformFailure = "Failed to transformNode:";

// A call that fails: with what texts, how its diagnostic starts and what its reason holds.
struct FailureCase {
    const char* label;
    const std::u16string* xml;
    const std::u16string* xsl;
    std::string firstLine;
    std::string reasonPart;
};

// A failed call wrote one diagnostic, starting with `firstLine`, and left the result as it was
// (`before`, holding "previous").
inline void ExpectOneDiagnostic(const Outcome& outcome, const std::string& firstLine,
                                const std::unique_ptr<std::u16string>& result,
                                const std::u16string* before) {
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.madeCalls, 0);
    EXPECT_EQ(result.get(), before);
    EXPECT_EQ(*before, u"previous");
    // One diagnostic and nothing from the libraries: it starts the output and its text is the
    // only one of its kind.
    EXPECT_EQ(outcome.trace.rfind(firstLine, 0), 0u) << outcome.trace;
    EXPECT_EQ(outcome.trace.find("Failed", 1), std::string::npos) << outcome.trace;
    ASSERT_FALSE(outcome.trace.empty());
    EXPECT_EQ(outcome.trace.back(), '\n');
}

}  // namespace xslt_test
