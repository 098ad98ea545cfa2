/*
 * Checks the Report base class through OneRowReport, a subclass whose WriteSection asks IsReady
 * first and then writes one Row through the protected writer pointer. A null writer leaves the
 * report not ready, with kStatusNoWriter. A real writer makes it ready, and the row can then be
 * read back by path.
 */
#include "collect/Report.h"

#include <gtest/gtest.h>

#include "collect/ReportVocabulary.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

// A product section that writes one row, as the product writers do.
class OneRowReport : public Report {
public:
    using Report::Report;

    bool WriteSection() override {
        // Without this check, a null m_pWriter would be dereferenced below.
        if (!IsReady()) {
            return false;
        }
        m_pWriter->AddAttribute(vocab::Name, u"Version");
        m_pWriter->AddAttribute(vocab::Value, u"2.0");
        m_pWriter->AddElement(u"Row");
        return true;
    }
};

TEST(Report, WithoutWriterIsNotReady) {
    OneRowReport report(nullptr);
    EXPECT_FALSE(report.IsReady());
    EXPECT_EQ(report.GetStatus(), Report::kStatusNoWriter);
    EXPECT_FALSE(report.WriteSection());
}

TEST(Report, WithWriterWritesItsSection) {
    Xml_Maker_StraightThrough writer;
    OneRowReport report(&writer);
    ASSERT_TRUE(report.IsReady());
    EXPECT_EQ(report.GetStatus(), Report::kStatusOk);
    EXPECT_TRUE(report.WriteSection());

    NXmlParser parser;
    parser.Parse(writer.WriteDocument());
    EXPECT_EQ(Node::GetValueByPath(parser.GetDocumentElement(), u"_/Row/Value"), u"2.0");
}

}  // namespace
