/*
 * Checks how WMIReport turns WMI class instances into report XML. The fixture builds an in-memory
 * COM runtime over FixedClasses and a FixedMonitors device list. Section connects, writes one
 * class inside a Class element, and cuts out the text between the Class tags, so expectations can
 * be built with Lines. The tests cover value formatting: arrays, multi-valued strings split at
 * bars, booleans in the report language, and empty and NULL values. They also cover monitor power
 * status taken from the device list, failures written as Error elements in place, and the
 * SplitMultiValue and VariantToText helpers.
 */
#include "collect/WMIReport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/devices/Devices.h"
#include "platform/wmi/MemoryWbem.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

// Language identifiers given to WMIReport; with kGerman, booleans come out as German words, as
// BooleansInTheUsersLanguageAndMissingName expects.
constexpr std::uint16_t kEnglish = 0x0409;
constexpr std::uint16_t kGerman = 0x0407;

// The same map-backed class source as in the provider test: a name not in the map yields
// std::nullopt.
class FixedClasses : public WmiClassSource {
public:
    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        auto found = classes.find(std::u16string(className));
        if (found == classes.end())
            return std::nullopt;
        return found->second;
    }
    std::map<std::u16string, WmiClass> classes;
};

class FixedMonitors : public Devices {
public:
    // Copies the fixed list and returns available, so setting available to false stands for a
    // device list that cannot be read.
    bool ListMonitors(std::vector<MonitorDevice>& list) override {
        list = monitors;
        return available;
    }
    std::vector<MonitorDevice> monitors;
    bool available = true;
};

// The type defaults to CIM_STRING, so only non-string properties pass one.
WmiProperty Property(const char16_t* name, Variant value, win::CIMTYPE type = win::CIM_STRING) {
    return WmiProperty{name, type, std::move(value)};
}

WmiInstance Instance(std::vector<WmiProperty> properties) {
    WmiInstance instance;
    instance.properties = std::move(properties);
    return instance;
}

// Writes one class section the way the scan does and returns the text inside the section.
class WMIReportTest : public ::testing::Test {
protected:
    // Builds a new runtime and report on each call, so a section sees the classes as they are
    // configured when it is called.
    std::u16string Section(const std::u16string& className, std::uint16_t language = kEnglish) {
        auto runtime = MakeMemoryComRuntime(classes);
        WMIReport report(*runtime, monitors, language);
        EXPECT_TRUE(report.InitializeWMI());
        Xml_Maker_StraightThrough writer;
        writer.AddElement(u"Class");
        writer.StepDown();
        // ReportClass writes below the Class element because of the StepDown before it.
        report.ReportClass(className, writer);
        writer.StepUp();
        std::u16string text = writer.WriteDocument();
        std::size_t start = text.find(u"<Class");
        std::size_t end = text.find(u"</Class>");
        if (start == std::u16string::npos)
            return {};
        // The body starts after the line that opens Class, so it begins with the first child's
        // indentation.
        std::size_t bodyStart = text.find(u'\n', start) + 1;
        if (end == std::u16string::npos || bodyStart > end)
            return u"";  // self-closing: empty
        // The body keeps the "\t" that precedes "</Class>", which is why every expectation ends
        // with "\r\n\t".
        return text.substr(bodyStart, end - bodyStart);
    }

    std::shared_ptr<FixedClasses> classes = std::make_shared<FixedClasses>();
    FixedMonitors monitors;
};

// Three tabs is the depth of a property inside a pseudo_Asset record inside Class inside the root;
// each line ends with CRLF.
std::u16string Lines(std::initializer_list<const char16_t*> lines) {
    std::u16string text;
    for (const char16_t* line : lines) {
        text += u"\t\t\t";
        text += line;
        text += u"\r\n";
    }
    return text;
}

TEST_F(WMIReportTest, ScalarsArraysAndMultiValues) {
    // The four values of a two-by-two array.
    std::vector<Variant> twoByTwo = {Variant::I4(1), Variant::I4(2), Variant::I4(3),
                                     Variant::I4(4)};
    // InstallDate (NULL), Bytes (a byte array) and Grid (two dimensions) do not appear in the
    // expected text, while the empty Caption is written as "(N/A)".
    classes->classes[u"Win32_OperatingSystem"].instances.push_back(Instance({
        Property(u"Name", Variant::Bstr(u"Microsoft Windows 10 Pro|C:\\WINDOWS|\\Device\\Hd0")),
        Property(u"Caption", Variant::Bstr(u"")),
        Property(u"InstallDate", Variant::Null(), win::CIM_DATETIME),
        Property(u"Primary", Variant::Bool(true), win::CIM_BOOLEAN),
        Property(u"Codes", Variant::Array(win::VT_I4, {Variant::I4(7), Variant::I4(-1)}),
                 win::CIM_UINT32 | win::CIM_FLAG_ARRAY),
        Property(u"Bytes", Variant::Array(win::VT_UI1, {Variant::UI1(1)}),
                 win::CIM_UINT8 | win::CIM_FLAG_ARRAY),
        Property(u"Grid", Variant::Array(SafeArray(win::VT_I4, {{2, 0}, {2, 0}}, twoByTwo)),
                 win::CIM_UINT32 | win::CIM_FLAG_ARRAY),
        Property(u"Roles",
                 Variant::Array(win::VT_BSTR, {Variant::Bstr(u"a|b"), Variant::Bstr(u"c")}),
                 win::CIM_STRING | win::CIM_FLAG_ARRAY),
        Property(u"Count", Variant::I2(-5), win::CIM_SINT16),
        Property(u"Lead", Variant::Bstr(u"|x")),
    }));
    // The Name value has bars after its first character, so its element becomes an array of Items
    // while the record's Name attribute keeps the whole string. "|x" starts with a bar and stays
    // one value. Roles items that contain a bar are split again, giving a, b and c.
    EXPECT_EQ(
        Section(u"Win32_OperatingSystem"),
        u"\t\t<pseudo_Asset Name=\"Microsoft Windows 10 Pro|C:\\WINDOWS|\\Device\\Hd0\">\r\n" +
            Lines({u"<Name Type=\"Array\">", u"\t<Item Value=\"Microsoft Windows 10 Pro\"/>",
                   u"\t<Item Value=\"C:\\WINDOWS\"/>", u"\t<Item Value=\"\\Device\\Hd0\"/>",
                   u"</Name>", u"<Caption Value=\"(N/A)\"/>", u"<Primary Value=\"True\"/>",
                   u"<Codes Type=\"Array\">", u"\t<Item Value=\"7\"/>", u"\t<Item Value=\"-1\"/>",
                   u"</Codes>", u"<Roles Type=\"Array\">", u"\t<Item Value=\"a\"/>",
                   u"\t<Item Value=\"b\"/>", u"\t<Item Value=\"c\"/>", u"</Roles>",
                   u"<Count Value=\"-5\"/>", u"<Lead Value=\"|x\"/>"}) +
            u"\t\t</pseudo_Asset>\r\n\t");
}

TEST_F(WMIReportTest, BooleansInTheUsersLanguageAndMissingName) {
    // With no Name property, the record name becomes an error text about the missing value, with
    // its apostrophes escaped by the writer.
    classes->classes[u"Win32_ComputerSystem"].instances.push_back(
        Instance({Property(u"PartOfDomain", Variant::Bool(false), win::CIM_BOOLEAN)}));
    EXPECT_EQ(Section(u"Win32_ComputerSystem", kGerman),
              u"\t\t<pseudo_Asset Name=\"Can&apos;t get a value for string value for "
              u"&apos;Name&apos;\">\r\n" +
                  Lines({u"<PartOfDomain Value=\"Falsch\"/>"}) + u"\t\t</pseudo_Asset>\r\n\t");
}

TEST_F(WMIReportTest, MonitorsGetTheirPowerStatus) {
    // The third field is the power state in the device list. The cases expect 1, 2, 3, 4 and 9 to
    // give "3", "14", "15", "7" and "2", and a missing state to give "4".
    monitors.monitors = {
        {u"DISPLAY\\ABC0001\\card0-DP-1", u"Monitor", 1},
        {u"DISPLAY\\ABC0002\\card0-DP-2", u"Monitor", 2},
        {u"DISPLAY\\ABC0003\\card0-DP-3", u"Monitor", 3},
        {u"DISPLAY\\ABC0004\\card0-DP-4", u"Monitor", 4},
        {u"DISPLAY\\ABC0005\\card0-DP-5", u"Monitor", 9},
        {u"DISPLAY\\ABC0006\\card0-DP-6", u"Monitor", std::nullopt},
        {u"DISPLAY\\ABC0007\\card0-DP-7", std::nullopt, 1},  // no description: never matched
    };
    const struct {
        const char16_t* pnpDeviceId;
        const char16_t* status;
    } cases[] = {
        {u"DISPLAY\\ABC0001\\card0-DP-1", u"3"},  {u"display\\abc0002\\CARD0-dp-2", u"14"},
        {u"DISPLAY\\ABC0003\\card0-DP-3", u"15"}, {u"DISPLAY\\ABC0004\\card0-DP-4", u"7"},
        {u"DISPLAY\\ABC0005\\card0-DP-5", u"2"},  {u"DISPLAY\\ABC0006\\card0-DP-6", u"4"},
        {u"DISPLAY\\ABC0007\\card0-DP-7", u"4"},  {u"DISPLAY\\NOPE\\x", u"4"},
    };
    auto runtime = MakeMemoryComRuntime(classes);
    WMIReport report(*runtime, monitors, kEnglish);
    // Ids are compared without regard to case, as the second row shows. The seventh entry and the
    // unknown id both fall back to "4".
    for (const auto& [pnpDeviceId, status] : cases) {
        // The message prints the code of the character at index 14, which for the first seven ids
        // is the last digit of the device number, to tell the rows apart.
        EXPECT_EQ(report.GetMonitorPowerStatus(pnpDeviceId), status)
            << static_cast<int>(pnpDeviceId[14]);
    }
    // When the device list cannot be read, even a listed id gives "4".
    monitors.available = false;
    EXPECT_EQ(report.GetMonitorPowerStatus(u"DISPLAY\\ABC0001\\card0-DP-1"), u"4");
}

TEST_F(WMIReportTest, MonitorRecordsPlacePowerStatusAndDropAvailability) {
    monitors.monitors = {{u"DISPLAY\\ABC0001\\card0-DP-1", u"Monitor", 1}};
    WmiClass& monitor = classes->classes[u"Win32_DesktopMonitor"];
    monitor.instances.push_back(Instance({
        Property(u"Name", Variant::Bstr(u"First")),
        Property(u"Availability", Variant::I4(3), win::CIM_UINT16),
        Property(u"PNPDeviceID", Variant::Bstr(u"DISPLAY\\ABC0001\\card0-DP-1")),
        Property(u"ScreenWidth", Variant::I4(1920), win::CIM_UINT32),
    }));
    monitor.instances.push_back(Instance({
        Property(u"Name", Variant::Bstr(u"Second")),
        Property(u"Availability", Variant::I4(3), win::CIM_UINT16),
    }));
    // PowerStatus takes Availability's place. The first record's id is listed with state 1 and
    // gets "3"; the second, without a PNPDeviceID, gets "2".
    EXPECT_EQ(Section(u"Win32_DesktopMonitor"),
              u"\t\t<pseudo_Asset Name=\"First\">\r\n" +
                  Lines({u"<Name Value=\"First\"/>", u"<PowerStatus Value=\"3\"/>",
                         u"<PNPDeviceID Value=\"DISPLAY\\ABC0001\\card0-DP-1\"/>",
                         u"<ScreenWidth Value=\"1920\"/>"}) +
                  u"\t\t</pseudo_Asset>\r\n\t\t<pseudo_Asset Name=\"Second\">\r\n" +
                  Lines({u"<Name Value=\"Second\"/>", u"<PowerStatus Value=\"2\"/>"}) +
                  u"\t\t</pseudo_Asset>\r\n\t");
}

TEST_F(WMIReportTest, FailuresBecomeErrorElementsInPlace) {
    WmiInstance beginFails = Instance({Property(u"Name", Variant::Bstr(u"b"))});
    // Each instance fails at a different step of its property enumeration: at the start, at the
    // second Next, or at the end.
    beginFails.beginEnumerationResult = win::WBEM_E_UNEXPECTED;
    WmiInstance nextFails =
        Instance({Property(u"Name", Variant::Bstr(u"n")), Property(u"A", Variant::I4(1))});
    nextFails.nextFailsAt = 1;
    nextFails.nextFailure = win::WBEM_E_TRANSPORT_FAILURE;
    WmiInstance endFails = Instance({Property(u"Name", Variant::Bstr(u"e"))});
    endFails.endEnumerationResult = win::WBEM_E_FAILED;
    classes->classes[u"Win32_Bus"].instances = {beginFails, nextFails, endFails};

    // Only fragments are searched, because the messages carry long system texts; the whole section
    // is printed to help diagnosis.
    std::u16string section = Section(u"Win32_Bus");
    EXPECT_NE(section.find(u"<Error Message=\"In trying to begin enumeration of Wbem class "
                           u"instance properties: WBEM_E_UNEXPECTED - A second call"),
              std::u16string::npos)
        << std::string(section.begin(), section.end());
    // The element's Name attribute names the failing call, with "->" escaped as "-&gt;".
    EXPECT_NE(section.find(u"Name=\"WMIReport::ProcessProperties()::pWbemClassObject-&gt;"
                           u"BeginEnumeration\"/>"),
              std::u16string::npos);
    EXPECT_NE(section.find(u"<Error Message=\"Error in call to BeginEnumeration: "
                           u"WBEM_E_TRANSPORT_FAILURE - This indicates"),
              std::u16string::npos);
    // Line feeds of the message are written as blanks.
    EXPECT_NE(section.find(u"<Error Message=\"  Error in call to EndEnumeration: WBEM_E_FAILED - "
                           u"&apos;There has been a general failure&apos;.\"/>"),
              std::u16string::npos);
    EXPECT_NE(section.find(u"<Name Value=\"n\"/>"), std::u16string::npos)
        << "properties before a failing Next stay";
}

TEST_F(WMIReportTest, FailedQueriesAndConversions) {
    WmiClass& failing = classes->classes[u"Win32_BIOS"];
    // An access failure turns the whole section into one Error element that names the class.
    failing.queryResult = win::WBEM_E_ACCESS_DENIED;
    WmiClass& timedOut = classes->classes[u"Win32_Process"];
    for (const char16_t* name : {u"a", u"b", u"c"}) {
        timedOut.instances.push_back(Instance({Property(u"Name", Variant::Bstr(name))}));
    }
    // Two of the three instances are delivered before the stop, which ends in a time-out as in the
    // provider test.
    timedOut.stopAfter = 2;
    // Both properties are NULL, so the record gets no child elements and closes itself.
    classes->classes[u"Win32_Bus"].instances.push_back(
        Instance({Property(u"Name", Variant::Null()), Property(u"X", Variant::Null())}));
    classes->classes[u"Win32_FloppyDrive"];  // known, without instances

    const std::u16string denied =
        u"\t\t<Error Message=\"Could not get access to this wbem resource.\" Name=\"Win32_BIOS\"/>"
        u"\r\n\t";
    EXPECT_EQ(Section(u"Win32_BIOS"), denied);
    EXPECT_EQ(Section(u"Win32_Process"),
              u"\t\t<Error Message=\"Could not get access to this wbem resource.\" "
              u"Name=\"Win32_Process\"/>\r\n\t")
        << "instances fetched before the time-out are not written";
    // An unknown class gives the same access error text.
    EXPECT_NE(Section(u"Win32_NoSuchClass").find(u"Could not get access"), std::u16string::npos);
    // A class with no instances writes nothing, so Class is self-closing and the body is empty.
    EXPECT_EQ(Section(u"Win32_FloppyDrive"), u"");
    // NULL cannot become text: the record's name says why, the property is left out.
    EXPECT_EQ(Section(u"Win32_Bus"),
              u"\t\t<pseudo_Asset Name=\"ERROR converting Variant to BSTR with "
              u"VariantChangeType(). DISP_E_TYPEMISMATCH - The argument could not be coerced to "
              u"the specified type.\"/>\r\n\t");
}

TEST_F(WMIReportTest, WithoutConnectionEachClassSaysSo) {
    // The slots follow the same order as in the provider test; only the namespace connection fails
    // here.
    auto runtime = MakeMemoryComRuntime(
        classes, ComFailures{std::nullopt, win::S_OK, win::S_OK, win::WBEM_E_INVALID_NAMESPACE});
    WMIReport report(*runtime, monitors, kEnglish);
    EXPECT_FALSE(report.InitializeWMI());
    Xml_Maker_StraightThrough writer;
    report.ReportClass(u"Win32_Bus", writer);
    // No Class element was opened, so the Error element is written at the writer's top level.
    EXPECT_NE(writer.WriteDocument().find(
                  u"<Error Message=\"Could not produce report forWin32_Bus, because "
                  u"WMIReport&apos;s wmi object was not properly initialized.\"/>"),
              std::u16string::npos);
}

// A value is split only when it contains a bar and the first bar is past index 0. Empty pieces
// between or after bars are kept, and otherwise got stays empty and the result is false.
TEST(SplitMultiValue, SplitsOnlyWhenTheFirstBarIsNotFirst) {
    const struct {
        std::u16string text;
        bool split;
        std::vector<std::u16string> parts;
    } cases[] = {
        {u"a|b|c", true, {u"a", u"b", u"c"}},
        {u"a||b", true, {u"a", u"", u"b"}},
        {u"a|", true, {u"a", u""}},
        {u"|a|b", false, {}},
        {u"plain", false, {}},
        {u"", false, {}},
    };
    for (const auto& [text, split, parts] : cases) {
        std::vector<std::u16string> got;
        EXPECT_EQ(WMIReport::SplitMultiValue(text, got), split)
            << std::string(text.begin(), text.end());
        EXPECT_EQ(got, parts) << std::string(text.begin(), text.end());
    }
}

TEST(VariantToText, ConversionFailuresBecomeTheText) {
    auto classes = std::make_shared<FixedClasses>();
    auto runtime = MakeMemoryComRuntime(classes);
    FixedMonitors monitors;
    WMIReport report(*runtime, monitors, kEnglish);
    // A one-element array cannot be coerced to a string, so the failure text is returned in place
    // of a value.
    Variant array = Variant::Array(win::VT_I4, {Variant::I4(1)});
    EXPECT_EQ(report.VariantToText(array),
              u"ERROR converting Variant to BSTR with VariantChangeType(). DISP_E_TYPEMISMATCH - "
              u"The argument could not be coerced to the specified type.");
    Variant number = Variant::I4(-42);
    EXPECT_EQ(report.VariantToText(number), u"-42");
    // The variant passed in is changed to hold the string, so a caller that needs the original
    // type must keep a copy.
    EXPECT_EQ(number.vt(), win::VT_BSTR) << "converted in place";
}

}  // namespace
