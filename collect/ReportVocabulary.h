#pragma once

// The element and attribute names of a report and its fixed values, defined once for the whole
// program. The stylesheets and stored report files depend on exactly these spellings.
namespace vocab {

// Elements
inline constexpr char16_t DocumentElement[] = u"_";
inline constexpr char16_t Report[] = u"Report";
inline constexpr char16_t ForSupport[] = u"ForSupport";
inline constexpr char16_t TrackingID[] = u"TrackingID";
inline constexpr char16_t Contact_Name[] = u"Contact_Name";
inline constexpr char16_t Phone[] = u"Phone";
inline constexpr char16_t Email[] = u"Email";
inline constexpr char16_t Wrkst_Name[] = u"Wrkst_Name";
inline constexpr char16_t Report_Time[] = u"Report_Time";
inline constexpr char16_t QVR_Version[] = u"QVR_Version";
inline constexpr char16_t Machine[] = u"Machine";
inline constexpr char16_t Class[] = u"Class";
inline constexpr char16_t pseudo_Asset[] = u"pseudo_Asset";
inline constexpr char16_t Item[] = u"Item";
inline constexpr char16_t Application[] = u"Application";
inline constexpr char16_t Error[] = u"Error";
inline constexpr char16_t PowerStatus[] = u"PowerStatus";

// Attributes (Value and Name are also the names of elements and of WMI properties)
inline constexpr char16_t Value[] = u"Value";
inline constexpr char16_t Name[] = u"Name";
inline constexpr char16_t Type[] = u"Type";
inline constexpr char16_t Data[] = u"Data";
inline constexpr char16_t Key[] = u"Key";
inline constexpr char16_t Path[] = u"Path";
inline constexpr char16_t ClassName[] = u"ClassName";
inline constexpr char16_t DateTime[] = u"DateTime";
inline constexpr char16_t AvailMem[] = u"AvailMem";
inline constexpr char16_t ItemCaption[] = u"ItemCaption";
inline constexpr char16_t ValueCaption[] = u"ValueCaption";
inline constexpr char16_t EmptyTable[] = u"EmptyTable";
inline constexpr char16_t Message[] = u"Message";
inline constexpr char16_t ErrCode[] = u"ErrCode";

// Fixed values
inline constexpr char16_t TypeArray[] = u"Array";
inline constexpr char16_t TypeListOneColumn[] = u"List-One-Column";
inline constexpr char16_t TypeListTwoColumn[] = u"List-Two-Column";
inline constexpr char16_t ErrCodeNoWmi[] = u"NO_WMI";
inline constexpr char16_t ClassRegistryApplications[] = u"RegistryApplications";
inline constexpr char16_t ClassMakerSoftware[] = u"Veltrona Software";
inline constexpr char16_t NotAvailable[] = u"(N/A)";
inline constexpr char16_t True[] = u"true";
inline constexpr char16_t ForSupportNo[] = u"False";
inline constexpr char16_t ReportFormatVersion[] = u"2";

// Paths by which readers find header values
inline constexpr char16_t PathReportVersion[] = u"_/Report/QVR_Version/Value";
inline constexpr char16_t PathReportDateTime[] = u"_/Machine/DateTime";

}  // namespace vocab
