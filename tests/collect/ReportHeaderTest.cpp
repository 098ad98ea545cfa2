/*
 * Checks the report header written from a CThreadData. WriteScanStart mimics the start of a scan:
 * the header, then a Machine element with a fixed DateTime attribute. The tests compare the whole
 * serialized text, read the values back through NXmlParser paths, and check how an empty field is
 * written. Together they fix the element order and the defaults that a reader of the report relies
 * on.
 */
#include "collect/ReportHeader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collect/CThreadData.h"
#include "collect/ReportVocabulary.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

// The header of a scan as the scan writes it: header values, then Machine as Report's sibling.
std::u16string WriteScanStart(const CThreadData& data) {
    Xml_Maker_StraightThrough writer;
    WriteReportHeader(data, writer);
    // The attribute is set before AddElement, so it lands on the Machine element that AddElement
    // then creates; the writer gathers attributes for the next element.
    writer.AddAttribute(vocab::DateTime, u"31245120 -1502363648");
    writer.AddElement(vocab::Machine);
    // Nothing is added after StepDown, so Machine is written as a self-closing element.
    writer.StepDown();
    return writer.WriteDocument();
}

TEST(ReportHeader, FreshScanHasDefaultsInFixedOrder) {
    CThreadData data;
    data.strVersion = vocab::ReportFormatVersion;
    data.strWorkstation = u"host.example.net";
    data.strReportTime = u"Dec 12, 2026 09:15 PM";

    // Fields left unset come out as "(N/A)" and ForSupport as "False". The document starts with a
    // byte order mark and an "_" root element, uses CRLF line ends and indents one tab per level.
    EXPECT_EQ(WriteScanStart(data),
              u"\xFEFF<?xml version=\"1.0\"?>\r\n"
              u"<_ >\r\n"
              u"\t<Report >\r\n"
              u"\t\t<ForSupport Value=\"False\"/>\r\n"
              u"\t\t<TrackingID Value=\"(N/A)\"/>\r\n"
              u"\t\t<Contact_Name Value=\"(N/A)\"/>\r\n"
              u"\t\t<Phone Value=\"(N/A)\"/>\r\n"
              u"\t\t<Email Value=\"(N/A)\"/>\r\n"
              u"\t\t<Wrkst_Name Value=\"host.example.net\"/>\r\n"
              u"\t\t<Report_Time Value=\"Dec 12, 2026 09:15 PM\"/>\r\n"
              u"\t\t<QVR_Version Value=\"2\"/>\r\n"
              u"\t</Report>\r\n"
              u"\t<Machine DateTime=\"31245120 -1502363648\"/>\r\n"
              u"</_>\r\n"
              u"\r\n");
}

TEST(ReportHeader, ValuesAreFoundByTheirPaths) {
    CThreadData data;
    data.strVersion = vocab::ReportFormatVersion;
    data.strTrackingID = u"T-1";
    // Quotes and angle brackets check that the writer escapes them and the parser restores them,
    // since the expected value is this same string.
    data.strContactName = u"Ana \"Q\" <x>";
    data.strEmail = u"ana@example.com";
    data.strPhone = u"+49 30 1234";
    // A trailing backslash checks that it is not treated as an escape before the closing quote.
    data.strWorkstation = u"C:\\host\\";
    NXmlParser parser;
    parser.Parse(WriteScanStart(data));
    Node* document = parser.GetDocumentElement();

    struct {
        const char16_t* path;
        std::u16string expected;
    } cases[] = {
        {vocab::PathReportVersion, u"2"},
        {vocab::PathReportDateTime, u"31245120 -1502363648"},
        {u"_/Report/ForSupport/Value", u"False"},
        {u"_/Report/TrackingID/Value", u"T-1"},
        {u"_/Report/Contact_Name/Value", data.strContactName},
        {u"_/Report/Email/Value", u"ana@example.com"},
        {u"_/Report/Phone/Value", u"+49 30 1234"},
        {u"_/Report/Wrkst_Name/Value", u"C:\\host\\"},
        {u"_/Report/Report_Time/Value", u"(N/A)"},
    };
    // Report_Time is not set in this test, so its "(N/A)" default is expected. A failure message
    // names its path, copied character by character into a narrow string.
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(Node::GetValueByPath(document, path), expected)
            << std::string(path, path + std::char_traits<char16_t>::length(path));
    }
}

TEST(ReportHeader, EmptyValueLeavesElementWithoutValue) {
    CThreadData data;
    // Clearing the field leaves the element with no Value attribute at all, whereas leaving it
    // untouched, as in the first test, gives "(N/A)".
    data.strTrackingID.clear();
    std::u16string text = WriteScanStart(data);
    EXPECT_NE(text.find(u"\t\t<TrackingID />\r\n"), std::u16string::npos);

    NXmlParser parser;
    parser.Parse(text);
    Node* report = parser.GetDocumentElement()->FindChildByName(vocab::Report);
    ASSERT_NE(report, nullptr);
    std::vector<std::u16string> names;
    // Collecting the child names checks that the element without a value keeps its place and that
    // the others keep their order.
    for (unsigned i = 0; i < report->GetChildCount(); ++i) {
        names.push_back(report->GetChild(i)->GetName());
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"ForSupport", u"TrackingID", u"Contact_Name",
                                                  u"Phone", u"Email", u"Wrkst_Name", u"Report_Time",
                                                  u"QVR_Version"}));
}

}  // namespace
