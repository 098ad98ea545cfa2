#include "platform/xslt/XsltTransform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <libxml/globals.h>
#include <libxml/parser.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/trace/Trace.h"
#include "tests/platform/xslt/XsltTestTexts.h"

namespace {

using xslt_test::kReport;
using xslt_test::kShowClass;
using xslt_test::Outcome;
using xslt_test::RunTransform;
using xslt_test::Stylesheet;
using xslt_test::U16;

class XsltTransformTest : public ::testing::Test {
protected:
    // Diagnostics go to the trace, which shows them on standard error only when asked.
    static void SetUpTestSuite() { setenv("QUORVANE_TRACE", "1", 1); }
    void SetUp() override { ASSERT_TRUE(TraceEnabled()); }
};

TEST_F(XsltTransformTest, TransformsSilently) {
    struct Case {
        const char* label;
        std::string xml;
        std::string xsl;
        std::u16string expected;
    };
    const Case cases[] = {
        {"element text and attribute", kReport, kShowClass,
         u"<div class=\"report\" id=\"summary\"><p>CPU</p></div>\n"},
        {"values are escaped for HTML", "<_><V Value=\"a&lt;b&amp;c&quot;d\"/></_>",
         Stylesheet("<xsl:template match=\"/\"><a title=\"{_/V/@Value}\">"
                    "<xsl:value-of select=\"_/V/@Value\"/></a></xsl:template>"),
         u"<a title='a&lt;b&amp;c\"d'>a&lt;b&amp;c\"d</a>\n"},
        {"empty elements in html form", kReport,
         Stylesheet("<xsl:template match=\"/\"><p>x<br/>y</p></xsl:template>"), u"<p>x<br>y</p>\n"},
        {"a message that does not stop the transformation", kReport,
         Stylesheet("<xsl:template match=\"/\"><xsl:message>note</xsl:message>"
                    "<p>done</p></xsl:template>"),
         u"<p>done</p>\n"},
        {"an empty result", kReport, Stylesheet("<xsl:template match=\"/\"/>"), u""},
        {"a sorted list read back as nodes", "<_><V N=\"b\"/><V N=\"c\"/><V N=\"a\"/></_>",
         Stylesheet("<xsl:template match=\"/\"><xsl:variable name=\"sorted\">"
                    "<xsl:for-each select=\"_/V\"><xsl:sort select=\"@N\"/><i>"
                    "<xsl:value-of select=\"@N\"/></i></xsl:for-each></xsl:variable>"
                    "<p><xsl:copy-of select=\"exsl:node-set($sorted)/i[position() &gt; 1]\"/>"
                    "</p></xsl:template>",
                    " xmlns:exsl=\"http://exslt.org/common\" exclude-result-prefixes=\"exsl\""),
         u"<p><i>b</i><i>c</i></p>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<std::u16string> result;
        Outcome outcome = RunTransform(c.xml, c.xsl, result);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.trace, "");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*result, c.expected);
    }
}

TEST_F(XsltTransformTest, NonAsciiTextRoundTrips) {
    const std::string text = "caf\u00E9 \u771F \U0001F600";
    const std::string report =
        "<?xml version=\"1.0\"?><_><V Value=\"" + text + "\">" + text + "</V></_>";
    const std::string templates = "<xsl:template match=\"/\"><p title=\"{_/V/@Value}\">" + text +
                                  "|<xsl:value-of select=\"_/V\"/></p></xsl:template>";
    const std::u16string expected =
        U16("<p title=\"" + text + "\">" + text + "|" + text + "</p>\n");
    struct Case {
        const char* label;
        std::string xsl;
    };
    // The texts arrive as UTF-16 and reach the libraries as UTF-8, whatever they declare.
    const Case cases[] = {
        {"no declaration", Stylesheet(templates)},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Stylesheet(templates)},
        {"declared UTF-16", "<?xml version=\"1.0\" encoding=\"utf-16\"?>" + Stylesheet(templates)},
        {"output in Latin-1",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"html\" encoding=\"ISO-8859-1\"/>" +
             templates + "</xsl:stylesheet>"},
        {"output without an encoding",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:output method=\"html\"/>" +
             templates + "</xsl:stylesheet>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<std::u16string> result;
        Outcome outcome = RunTransform(report, c.xsl, result);
        EXPECT_TRUE(outcome.succeeded);
        EXPECT_EQ(outcome.trace, "");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*result, expected);
    }
}

TEST_F(XsltTransformTest, SecondCallReplacesTheFirstResult) {
    std::unique_ptr<std::u16string> result;
    ASSERT_TRUE(RunTransform(kReport, kShowClass, result).succeeded);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, u"<div class=\"report\" id=\"summary\"><p>CPU</p></div>\n");

    const std::string otherReport = "<_><Machine><Class ClassName=\"BIOS\"/></Machine></_>";
    ASSERT_TRUE(RunTransform(otherReport, kShowClass, result).succeeded);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, u"<div class=\"report\" id=\"summary\"><p>BIOS</p></div>\n");
}

TEST_F(XsltTransformTest, ParametersTakeTheirTextsAsTheyStand) {
    const std::string xsl = Stylesheet(
        "<xsl:param name=\"part\" select=\"'whole'\"/><xsl:param name=\"other\"/>"
        "<xsl:template match=\"/\"><p><xsl:value-of select=\"$part\"/>|"
        "<xsl:value-of select=\"$other\"/></p></xsl:template>");
    struct Case {
        const char* label;
        XsltParameters parameters;
        std::u16string expected;
    };
    const Case cases[] = {
        {"none given: the stylesheet's defaults", {}, u"<p>whole|</p>\n"},
        {"one given", {{"part", "head"}}, u"<p>head|</p>\n"},
        {"both given", {{"other", "2"}, {"part", "details"}}, u"<p>details|2</p>\n"},
        {"a text that reads as an expression stays text",
         {{"part", "count(//*) | 'x\" or \"y'"}},
         u"<p>count(//*) | 'x\" or \"y'|</p>\n"},
        {"not ASCII", {{"part", "caf\u00E9 \u771F"}}, u"<p>caf\u00E9 \u771F|</p>\n"},
        {"a name the stylesheet does not declare", {{"unknown", "x"}}, u"<p>whole|</p>\n"},
    };
    const std::u16string report = U16(kReport);
    const std::u16string stylesheet = U16(xsl);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::unique_ptr<std::u16string> result;
        testing::internal::CaptureStderr();
        bool succeeded = XsltTransform().GetHtmlFromXsl(&report, &stylesheet, result, c.parameters);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_TRUE(succeeded);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(*result, c.expected);
    }
}

TEST_F(XsltTransformTest, TheHtmlIsShownAsMadeAndItsChangesStand) {
    xslt_test::ExpectHtmlShownAsMadeAndItsChangesKept();
}

TEST_F(XsltTransformTest, FailuresLeaveTheResultAndWriteOneDiagnostic) {
    const xslt_test::FailingTexts texts;
    const auto& [report, stylesheet, malformedReport, malformedStylesheet, empty, notXslt,
                 terminates] = texts;
    const std::u16string badExpression = U16(
        Stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"count(\"/></xsl:template>"));
    const std::u16string unknownFunction =
        U16(Stylesheet("<xsl:template match=\"/\"><xsl:value-of select=\"nowhere()\"/>"
                       "</xsl:template>"));
    const std::u16string recursesForever = U16(
        Stylesheet("<xsl:template match=\"/\"><xsl:call-template name=\"again\"/></xsl:template>"
                   "<xsl:template name=\"again\"><xsl:call-template name=\"again\"/>"
                   "</xsl:template>"));

    const std::string& xmlFailure = xslt_test::kReportFailure;
    const std::string& xslFailure = xslt_test::kStylesheetFailure;
    const std::string& transformFailure = xslt_test::kTransformFailure;
    const xslt_test::FailureCase cases[] = {
        {"report not well-formed", &malformedReport, &stylesheet, xmlFailure, "mismatch"},
        {"report empty", &empty, &stylesheet, xmlFailure, "empty"},
        {"report missing", nullptr, &stylesheet, xmlFailure, "empty"},
        {"both not well-formed: the report is named", &malformedReport, &malformedStylesheet,
         xmlFailure, "mismatch"},
        {"stylesheet not well-formed", &report, &malformedStylesheet, xslFailure,
         "end of Start Tag"},
        {"stylesheet empty", &report, &empty, xslFailure, "empty"},
        {"stylesheet missing", &report, nullptr, xslFailure, "empty"},
        {"well-formed but no stylesheet", &report, &notXslt, transformFailure, "stylesheet"},
        {"expression that does not compile", &report, &badExpression, transformFailure, "value-of"},
        {"unknown function", &report, &unknownFunction, transformFailure, "nowhere"},
        {"stylesheet stops the transformation", &report, &terminates, transformFailure,
         "Stopped at the summary"},
        {"endless recursion", &report, &recursesForever, transformFailure, "recursion"},
    };
    for (const xslt_test::FailureCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto result = std::make_unique<std::u16string>(u"previous");
        const std::u16string* before = result.get();
        Outcome outcome = RunTransform(c.xml, c.xsl, result);
        xslt_test::ExpectOneDiagnostic(outcome, c.firstLine, result, before);
        EXPECT_NE(outcome.trace.find(c.reasonPart), std::string::npos) << outcome.trace;
        if (c.firstLine != transformFailure) {
            EXPECT_EQ(outcome.trace.find('\n'), outcome.trace.size() - 1) << outcome.trace;
        }
    }
}

TEST_F(XsltTransformTest, ReasonsDoNotCarryOverBetweenCalls) {
    auto stopsWith = [](const std::string& text) {
        return U16(Stylesheet("<xsl:template match=\"/\"><xsl:message terminate=\"yes\">" + text +
                              "</xsl:message></xsl:template>"));
    };
    const std::u16string report = U16(kReport);
    const std::u16string first = stopsWith("first reason");
    const std::u16string second = stopsWith("second reason");
    const std::u16string malformedReport = u"<_>";
    std::unique_ptr<std::u16string> result;

    ASSERT_FALSE(RunTransform(&report, &first, result).succeeded);
    Outcome secondOutcome = RunTransform(&report, &second, result);
    EXPECT_NE(secondOutcome.trace.find("second reason"), std::string::npos);
    EXPECT_EQ(secondOutcome.trace.find("first reason"), std::string::npos) << secondOutcome.trace;

    Outcome thirdOutcome = RunTransform(&malformedReport, &first, result);
    EXPECT_EQ(thirdOutcome.trace.find("reason"), std::string::npos) << thirdOutcome.trace;
}

int gOwnHandlerCalls = 0;
#if LIBXML_VERSION >= 21200
void CountOwnHandlerCall(void*, const xmlError*) {
#else
void CountOwnHandlerCall(void*, xmlError*) {
#endif
    ++gOwnHandlerCalls;
}

TEST_F(XsltTransformTest, LibraryHandlersOfTheCallerStayInPlace) {
    xmlSetStructuredErrorFunc(nullptr, &CountOwnHandlerCall);
    gOwnHandlerCalls = 0;
    const std::u16string malformedReport = u"<_><a></_>";
    const std::u16string stylesheet = U16(kShowClass);
    std::unique_ptr<std::u16string> result;

    EXPECT_FALSE(RunTransform(&malformedReport, &stylesheet, result).succeeded);
    EXPECT_EQ(gOwnHandlerCalls, 0);
    EXPECT_EQ(xmlStructuredError, &CountOwnHandlerCall);

    // Outside a transformation other code still parses with its own handler and loads
    // what it asks for.
    const std::filesystem::path dtd =
        std::filesystem::path(testing::TempDir()) / "quorvane-xslt-outside.dtd";
    std::ofstream(dtd) << "<!ENTITY word \"loaded\">";
    const std::string withEntity = "<!DOCTYPE a SYSTEM \"" + dtd.string() + "\"><a>&word;</a>";
    xmlDocPtr document = xmlReadMemory(withEntity.data(), static_cast<int>(withEntity.size()),
                                       nullptr, nullptr, XML_PARSE_DTDLOAD | XML_PARSE_NOENT);
    ASSERT_NE(document, nullptr);
    xmlChar* content = xmlNodeGetContent(xmlDocGetRootElement(document));
    EXPECT_STREQ(reinterpret_cast<const char*>(content), "loaded");
    xmlFree(content);
    xmlFreeDoc(document);
    std::filesystem::remove(dtd);

    const std::string malformed = "<a>";
    EXPECT_EQ(
        xmlReadMemory(malformed.data(), static_cast<int>(malformed.size()), nullptr, nullptr, 0),
        nullptr);
    EXPECT_GT(gOwnHandlerCalls, 0);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
}

// A server on 127.0.0.1 that counts the connections made to it and closes each at once, so
// that a client which does connect never waits for an answer.
class ConnectionCounter {
public:
    ConnectionCounter() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        fcntl(listener_, F_SETFL, O_NONBLOCK);
        thread_ = std::thread([this] { AcceptUntilStopped(); });
    }
    ~ConnectionCounter() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        if (listener_ >= 0) {
            close(listener_);
        }
    }
    ConnectionCounter(const ConnectionCounter&) = delete;
    ConnectionCounter& operator=(const ConnectionCounter&) = delete;

    int port() const { return port_; }
    int connections() {
        AcceptPending();
        return connections_;
    }

private:
    void AcceptPending() {
        int connection;
        while ((connection = accept(listener_, nullptr, nullptr)) >= 0) {
            ++connections_;
            close(connection);
        }
    }
    void AcceptUntilStopped() {
        while (!stop_) {
            pollfd ready{listener_, POLLIN, 0};
            if (poll(&ready, 1, 20) > 0) {
                AcceptPending();
            }
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<int> connections_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string Replaced(std::string text, const std::string& placeholder, const std::string& value) {
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size())) {
        text.replace(at, placeholder.size(), value);
    }
    return text;
}

TEST_F(XsltTransformTest, NothingOutsideTheTwoTextsIsReadOrWritten) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("quorvane-xslt-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string secret = "SECRET-CONTENT";
    std::ofstream(folder / "secret.txt") << secret;
    std::ofstream(folder / "secret.xml") << "<secret>" << secret << "</secret>";
    std::ofstream(folder / "secret.dtd") << "<!ENTITY leak \"" << secret << "\">";
    std::ofstream(folder / "included.xsl")
        << Stylesheet("<xsl:template match=\"/\">" + secret + "</xsl:template>");
    const std::filesystem::path written = folder / "written.html";
    ConnectionCounter server;
    ASSERT_NE(server.port(), 0);

    const std::string copyAll = Stylesheet(
        "<xsl:template match=\"/\"><out><xsl:copy-of select=\"/\"/>|<xsl:value-of select=\"/\"/>"
        "</out></xsl:template>");
    auto writesWith = [](const std::string& element, const std::string& declaration) {
        return Stylesheet("<xsl:template match=\"/\">" + element + "</xsl:template>", declaration);
    };
    struct Case {
        const char* label;
        std::string xml;
        std::string xsl;
        bool succeeds;
    };
    const Case cases[] = {
        {"report naming an external DTD", "<!DOCTYPE _ SYSTEM \"@DIR@/secret.dtd\"><_>&leak;</_>",
         copyAll, true},
        {"report with an external entity",
         "<!DOCTYPE _ [<!ENTITY leak SYSTEM \"file://@DIR@/secret.txt\">]><_>&leak;</_>", copyAll,
         true},
        {"report with an external parameter entity",
         "<!DOCTYPE _ [<!ENTITY % dtd SYSTEM \"@DIR@/secret.dtd\"> %dtd;]><_>&leak;</_>", copyAll,
         false},
        {"report naming a DTD on the network",
         "<!DOCTYPE _ SYSTEM \"http://127.0.0.1:@PORT@/report.dtd\"><_>x</_>", copyAll, true},
        {"report with an entity on the network",
         "<!DOCTYPE _ [<!ENTITY leak SYSTEM \"http://127.0.0.1:@PORT@/e\">]><_>&leak;</_>", copyAll,
         true},
        {"stylesheet with an external entity", kReport,
         "<!DOCTYPE xsl:stylesheet [<!ENTITY leak SYSTEM \"@DIR@/secret.txt\">]>" +
             Stylesheet("<xsl:template match=\"/\"><p>&leak;</p></xsl:template>"),
         true},
        {"document() of a file URL", kReport,
         Stylesheet("<xsl:template match=\"/\"><xsl:copy-of "
                    "select=\"document('file://@DIR@/secret.xml')\"/></xsl:template>"),
         false},
        {"document() of a path", kReport,
         Stylesheet("<xsl:template match=\"/\"><xsl:copy-of "
                    "select=\"document('@DIR@/secret.xml')\"/></xsl:template>"),
         false},
        {"document() on the network", kReport,
         Stylesheet("<xsl:template match=\"/\"><xsl:copy-of "
                    "select=\"document('http://127.0.0.1:@PORT@/d.xml')\"/></xsl:template>"),
         false},
        {"xsl:include of a file", kReport,
         Stylesheet("<xsl:include href=\"file://@DIR@/included.xsl\"/>"), false},
        {"xsl:import of a path", kReport, Stylesheet("<xsl:import href=\"@DIR@/included.xsl\"/>"),
         false},
        {"xsl:include from the network", kReport,
         Stylesheet("<xsl:include href=\"http://127.0.0.1:@PORT@/i.xsl\"/>"), false},
        {"xsl:document", kReport,
         "<xsl:stylesheet version=\"1.1\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
         "<xsl:template match=\"/\"><xsl:document href=\"@OUT@\">x</xsl:document>"
         "</xsl:template></xsl:stylesheet>",
         false},
        {"exsl:document", kReport,
         writesWith("<exsl:document href=\"@OUT@\">x</exsl:document>",
                    " xmlns:exsl=\"http://exslt.org/common\" extension-element-prefixes=\"exsl\""),
         false},
        {"saxon:output", kReport,
         writesWith("<saxon:output href=\"@OUT@\">x</saxon:output>",
                    " xmlns:saxon=\"http://icl.com/saxon\" extension-element-prefixes=\"saxon\""),
         false},
        {"xalan:write declared on a literal element", kReport,
         writesWith("<out xsl:extension-element-prefixes=\"xalan\">"
                    "<xalan:write file=\"@OUT@\">x</xalan:write></out>",
                    " xmlns:xalan=\"org.apache.xalan.xslt.extensions.Redirect\""),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto fill = [&](const std::string& text) {
            return Replaced(Replaced(Replaced(text, "@DIR@", folder.string()), "@PORT@",
                                     std::to_string(server.port())),
                            "@OUT@", written.string());
        };
        std::unique_ptr<std::u16string> result;
        Outcome outcome = RunTransform(fill(c.xml), fill(c.xsl), result);
        EXPECT_EQ(outcome.succeeded, c.succeeds) << outcome.trace;
        if (result) {
            EXPECT_EQ(Utf16ToUtf8(*result).find(secret), std::string::npos);
        }
        EXPECT_EQ(outcome.trace.find(secret), std::string::npos) << outcome.trace;
        EXPECT_FALSE(std::filesystem::exists(written));
        EXPECT_EQ(server.connections(), 0);
    }
    std::filesystem::remove_all(folder);
}

TEST_F(XsltTransformTest, LongDiagnosticsAreCut) {
    struct Case {
        const char* label;
        std::string text;
        std::string expected;
    };
    const std::string fits(1023, 'a');
    const Case cases[] = {
        {"fits the buffer", fits, fits},
        {"one byte too long", fits + "b", fits},
        {"far too long", std::string(5000, 'c'), std::string(1023, 'c')},
        {"cut inside a character", std::string(1022, 'd') + "\u00E9", std::string(1022, 'd')},
        {"cut inside a four-byte character", std::string(1021, 'e') + "\U0001F600",
         std::string(1021, 'e')},
        {"character ending at the cut", std::string(1021, 'f') + "\u00E9",
         std::string(1021, 'f') + "\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::internal::CaptureStderr();
        XsltTransform::DebugPrint("%s", c.text.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected + "\n");
    }
}

}  // namespace
