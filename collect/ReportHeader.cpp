/*
 * Writes a report's header as a Report element holding one child per header value, each with its
 * text in a Value attribute, in a fixed order set by a local table.
 */
#include "collect/ReportHeader.h"

#include <string>

#include "collect/CThreadData.h"
#include "collect/ReportVocabulary.h"
#include "report/Xml_Maker_StraightThrough.h"

void WriteReportHeader(const CThreadData& data, Xml_Maker_StraightThrough& writer) {
    // Readers and stylesheets rely on this order, not on the order of the record's fields.
    const struct {
        const char16_t* element;
        // References into the record: the table is only valid while the call lasts and copies no
        // strings.
        const std::u16string& value;
    } header[] = {
        {vocab::ForSupport, data.strForSupport},
        {vocab::TrackingID, data.strTrackingID},
        {vocab::Contact_Name, data.strContactName},
        {vocab::Phone, data.strPhone},
        {vocab::Email, data.strEmail},
        {vocab::Wrkst_Name, data.strWorkstation},
        {vocab::Report_Time, data.strReportTime},
        {vocab::QVR_Version, data.strVersion},
    };
    writer.AddElement(vocab::Report);
    writer.StepDown();
    for (const auto& [element, value] : header) {
        writer.AddAttribute(vocab::Value, value);
        writer.AddElement(element);
    }
    writer.StepUp();
}
