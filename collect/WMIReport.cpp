/*
 * Writes one report section per management class from the CimV2 namespace. ReportClass checks the
 * connection, ReportClassInstances fetches the instances with the blocking query and writes a
 * pseudo_Asset element per instance, named by its Name property, with ProcessProperties writing
 * that instance's properties one level down. Each property becomes an element, an array becomes an
 * element with Item children, and a text holding '|' is split the same way. Desktop monitors get a
 * PowerStatus element looked up in the Devices list in place of their Availability property.
 * Failures become Error elements in the output rather than stopping the report.
 */
#include "collect/WMIReport.h"

#include <string>

#include "base/TextEncoding.h"
#include "collect/ReportVocabulary.h"
#include "platform/devices/Devices.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

constexpr std::u16string_view kNamespace = u"root\\CimV2";
constexpr std::u16string_view kDesktopMonitor = u"Win32_DesktopMonitor";

// Decimal text of the value in UTF-16, e.g. -12 gives u"-12".
std::u16string Decimal(std::int64_t value) {
    return AsciiToUtf16(std::to_string(value));
}

// Each detail here and in the two functions below starts with a space so it can follow a fixed
// prefix; results not listed give an empty detail, leaving the prefix alone.
std::u16string ConversionFailureDetail(win::HRESULT result) {
    switch (result) {
        case win::DISP_E_TYPEMISMATCH:
            return u" DISP_E_TYPEMISMATCH - The argument could not be coerced to the specified "
                   u"type.";
        case win::DISP_E_BADVARTYPE:
            return u" DISP_E_BADVARTYPE - The variant type vt is not a valid type of variant.";
        case win::DISP_E_OVERFLOW:
            return u" DISP_E_OVERFLOW - The data pointed to by pvarSrc does not fit in the "
                   u"destination type.";
        case win::E_OUTOFMEMORY:
            return u" E_OUTOFMEMORY - Memory could not be allocated for the conversion.";
        case win::E_INVALIDARG:
            return u" E_INVALIDARG - One of the arguments is invalid.";
        default:
            return u"";
    }
}

std::u16string BeginEnumerationDetail(win::HRESULT result) {
    switch (result) {
        case win::WBEM_E_OUT_OF_MEMORY:
            return u" WBEM_E_OUT_OF_MEMORY - There is not enough memory to begin a new "
                   u"enumeration.";
        case win::WBEM_E_INVALID_PARAMETER:
            return u" WBEM_E_INVALID_PARAMETER - The specified combination of flags was invalid "
                   u"or an invalid parameter was specified.";
        case win::WBEM_E_UNEXPECTED:
            return u" WBEM_E_UNEXPECTED - A second call was made to "
                   u"IWbemClassObject::BeginEnumeration without an intervening call to "
                   u"IWbemClassObject::EndEnumeration.";
        default:
            return u"";
    }
}

std::u16string NextDetail(win::HRESULT result) {
    switch (result) {
        case win::WBEM_E_FAILED:
            return u" WBEM_E_FAILED - An unspecified error has occurred.";
        case win::WBEM_E_OUT_OF_MEMORY:
            return u" WBEM_E_OUT_OF_MEMORY - There was not enough memory to complete the "
                   u"operation.";
        case win::WBEM_E_INVALID_PARAMETER:
            return u" WBEM_E_INVALID_PARAMETER - An invalid parameter was specified.";
        case win::WBEM_E_TRANSPORT_FAILURE:
            return u" WBEM_E_TRANSPORT_FAILURE - This indicates the failure of the remote "
                   u"procedure call (RPC) link between the current process and Windows "
                   u"Management.";
        case win::WBEM_E_UNEXPECTED:
            return u" WBEM_E_UNEXPECTED - Did not call IWbemClassObject::BeginEnumeration.";
        default:
            return u"";
    }
}

}  // namespace

// The namespace view points at a string literal, so the pointer the provider keeps stays valid and
// null-terminated for the object's lifetime.
WMIReport::WMIReport(ComRuntime& runtime, Devices& monitorDevices, std::uint16_t language)
    : WMIInfoProvider(runtime, kNamespace.data()),
      devices(monitorDevices),
      userLanguage(language) {}

// Uninitializes while the derived object is whole; the base destructor then finds the flag cleared
// and does nothing more.
WMIReport::~WMIReport() {
    if (IsInitialized()) {
        UninitializeWMI();
    }
}

// Without a connection the class gets one Error element carrying a Message and nothing else.
void WMIReport::ReportClass(std::u16string_view className, Xml_Maker_StraightThrough& writer) {
    if (!IsInitialized()) {
        writer.AddAttribute(vocab::Message,
                            u"Could not produce report for" + std::u16string(className) +
                                u", because WMIReport's wmi object was not properly "
                                u"initialized.");
        writer.AddElement(vocab::Error);
        return;
    }
    ReportClassInstances(className, writer);
}

void WMIReport::ReportClassInstances(std::u16string_view className,
                                     Xml_Maker_StraightThrough& writer) {
    std::vector<std::unique_ptr<WbemClassObject>> instances;
    // A failed query writes one Error element naming the class; instances fetched before the
    // failure are not written.
    if (!GetWMIClassInstances_Blocking(className, instances)) {
        writer.AddAttribute(vocab::Message, u"Could not get access to this wbem resource.");
        writer.AddAttribute(vocab::Name, std::u16string(className));
        writer.AddElement(vocab::Error);
        return;
    }
    for (const auto& instance : instances) {
        // The record's Name attribute comes from the instance's Name property, or an error text
        // when it cannot be read; properties then go inside the record between StepDown and
        // StepUp.
        writer.AddAttribute(vocab::Name, GetPropertyText(*instance, vocab::Name));
        writer.AddElement(vocab::pseudo_Asset);
        writer.StepDown();
        ProcessProperties(className, *instance, writer);
        writer.StepUp();
    }
}

std::u16string WMIReport::GetPropertyText(WbemClassObject& instance,
                                          std::u16string_view propertyName) {
    Variant value;
    // A failed read gives a readable error text in place of the value, so the record is still
    // written.
    if (win::Failed(instance.Get(propertyName, value, nullptr))) {
        return u"Can't get a value for string value for '" + std::u16string(propertyName) + u"'";
    }
    return VariantToText(value);
}

std::u16string WMIReport::VariantToText(Variant& value) {
    // Converts in place to a string, using the user's language for booleans; the caller's Variant
    // therefore holds the string afterwards.
    win::HRESULT result =
        VariantChangeType(value, value, win::VARIANT_LOCALBOOL, win::VT_BSTR, userLanguage);
    if (win::Failed(result)) {
        return u"ERROR converting Variant to BSTR with VariantChangeType()." +
               ConversionFailureDetail(result);
    }
    return value.Text();
}

// Returns false, leaving parts unchanged, when there is no '|' or the text starts with one.
// Otherwise appends every piece, empty ones included: "a|b|" adds "a", "b" and "". Parts is
// appended to, not cleared.
bool WMIReport::SplitMultiValue(std::u16string_view text, std::vector<std::u16string>& parts) {
    std::size_t bar = text.find(u'|');
    if (bar == std::u16string_view::npos || bar == 0) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(u'|', start);
        parts.emplace_back(text.substr(
            start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        if (end == std::u16string_view::npos) {
            return true;
        }
        start = end + 1;
    }
}

std::u16string WMIReport::GetMonitorPowerStatus(std::u16string_view pnpDeviceId) {
    std::optional<MonitorDevice> monitor = devices.FindDescribedMonitor(pnpDeviceId);
    // No matching monitor, or one with no recorded power state, gives "4"; states 1 to 4 give
    // their listed codes, e.g. state 3 gives "15", and any other state gives "2".
    if (!monitor || !monitor->mostRecentPowerState) {
        return u"4";
    }
    switch (*monitor->mostRecentPowerState) {
        case 1:
            return u"3";  // D0
        case 2:
            return u"14";  // D1
        case 3:
            return u"15";  // D2
        case 4:
            return u"7";  // D3
        default:
            return u"2";
    }
}

void WMIReport::WriteArray(std::u16string_view propertyName, const SafeArray& array,
                           Xml_Maker_StraightThrough& writer) {
    // Only one-dimensional arrays of 32-bit integers or strings are written; anything else, or
    // bounds that cannot be read, leaves the property out of the output entirely.
    if (array.GetDim() != 1) {
        return;
    }
    std::int32_t lower = 0;
    std::int32_t upper = -1;
    if (win::Failed(array.GetLBound(1, lower)) || win::Failed(array.GetUBound(1, upper))) {
        return;
    }
    win::VARTYPE type = array.GetVartype();
    if (type != win::VT_I4 && type != win::VT_BSTR) {
        return;
    }
    const std::vector<Variant>& elements = array.Elements();
    writer.AddAttribute(vocab::Type, vocab::TypeArray);
    writer.AddElement(std::u16string(propertyName));
    writer.StepDown();
    // The index runs in 64 bits so an upper bound at the 32-bit maximum cannot overflow the
    // counter. Offsets start at 0, so bounds 1..3 read elements 0, 1 and 2; bounds 0..-1 give an
    // element with no items, and the loop stops early if the element list is shorter than the
    // bounds.
    for (std::int64_t index = lower; index <= upper; ++index) {
        auto offset = static_cast<std::size_t>(index - lower);
        if (offset >= elements.size())
            break;
        const Variant& element = elements[offset];
        if (type == win::VT_I4) {
            writer.AddAttribute(vocab::Value, Decimal(element.Integer()));
            writer.AddElement(vocab::Item);
            continue;
        }
        // A string element holding '|' yields one Item per piece, as a plain property value would.
        std::vector<std::u16string> pieces;
        if (!SplitMultiValue(element.Text(), pieces)) {
            pieces.assign(1, element.Text());
        }
        for (const std::u16string& piece : pieces) {
            writer.AddAttribute(vocab::Value, piece);
            writer.AddElement(vocab::Item);
        }
    }
    writer.StepUp();
}

void WMIReport::ProcessProperties(std::u16string_view className, WbemClassObject& instance,
                                  Xml_Maker_StraightThrough& writer) {
    // Non-system properties only; any result but S_OK writes an Error element and returns before
    // EndEnumeration.
    win::HRESULT begin = instance.BeginEnumeration(win::WBEM_FLAG_NONSYSTEM_ONLY);
    if (begin != win::S_OK) {
        writer.AddAttribute(vocab::Name,
                            u"WMIReport::ProcessProperties()::pWbemClassObject->BeginEnumeration");
        writer.AddAttribute(vocab::Message,
                            u"In trying to begin enumeration of Wbem class instance properties:" +
                                BeginEnumerationDetail(begin));
        writer.AddElement(vocab::Error);
        return;
    }
    // Exact, case-sensitive match on the class name.
    bool isMonitor = className == kDesktopMonitor;
    bool sawPnpDeviceId = false;
    for (;;) {
        std::u16string name;
        Variant value;
        win::CIMTYPE type = 0;
        win::HRESULT next = instance.Next(name, value, type);
        if (next == win::WBEM_S_NO_MORE_DATA) {
            break;
        }
        // Any result other than S_OK or the end marker writes an Error element and returns;
        // elements already written stay in the output.
        if (next != win::S_OK) {
            writer.AddAttribute(vocab::Name,
                                u"WMIReport::ProcessProperties()::pWbemClassObject->Next");
            writer.AddAttribute(vocab::Message,
                                u"Error in call to BeginEnumeration:" + NextDetail(next));
            writer.AddElement(vocab::Error);
            return;
        }
        // Null properties are left out rather than written as not available.
        if (value.vt() == win::VT_NULL) {
            continue;
        }
        if (value.IsArray()) {
            // An array whose data cannot be obtained is skipped without output.
            if (const SafeArray* array = value.ArrayValue()) {
                WriteArray(name, *array, writer);
            }
            continue;
        }
        // A monitor's Availability is never written; PowerStatus takes its place.
        if (isMonitor && name == u"Availability") {
            continue;
        }
        // The device ID is still written below, after its PowerStatus element; a copy is converted
        // for the lookup so value keeps its original type for the conversion below.
        if (isMonitor && name == u"PNPDeviceID") {
            Variant copy = value;
            writer.AddAttribute(vocab::Value, GetMonitorPowerStatus(VariantToText(copy)));
            writer.AddElement(vocab::PowerStatus);
            sawPnpDeviceId = true;
        }
        std::u16string text = VariantToText(value);
        std::vector<std::u16string> pieces;
        // A value such as "a|b" becomes an array-typed element with one Item per piece.
        if (SplitMultiValue(text, pieces)) {
            writer.AddAttribute(vocab::Type, vocab::TypeArray);
            writer.AddElement(name);
            writer.StepDown();
            for (const std::u16string& piece : pieces) {
                writer.AddAttribute(vocab::Value, piece);
                writer.AddElement(vocab::Item);
            }
            writer.StepUp();
        } else {
            // An empty text is written as the not-available word.
            writer.AddAttribute(vocab::Value,
                                text.empty() ? std::u16string(vocab::NotAvailable) : text);
            writer.AddElement(name);
        }
    }
    // Monitors without a device ID still get a PowerStatus, with the same "2" an unlisted power
    // state gets.
    if (isMonitor && !sawPnpDeviceId) {
        writer.AddAttribute(vocab::Value, u"2");
        writer.AddElement(vocab::PowerStatus);
    }
    // Only WBEM_E_FAILED from EndEnumeration is reported; other results are ignored.
    if (instance.EndEnumeration() == win::WBEM_E_FAILED) {
        writer.AddAttribute(vocab::Message,
                            u"\n\nError in call to EndEnumeration:\nWBEM_E_FAILED - 'There has "
                            u"been a general failure'.");
        writer.AddElement(vocab::Error);
    }
}
