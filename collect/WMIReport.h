#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collect/WMIInfoProvider.h"

class Devices;
class Xml_Maker_StraightThrough;

// Writes the class sections of the report: every instance of a class as a pseudo_Asset record,
// every property as an element, and Error elements where the service fails.
class WMIReport : public WMIInfoProvider {
public:
    // `userLanguage` chooses the words booleans are written in.
    WMIReport(ComRuntime& com, Devices& devices, std::uint16_t userLanguage);
    ~WMIReport() override;

    void ReportClass(std::u16string_view className, Xml_Maker_StraightThrough& writer);
    void ReportClassInstances(std::u16string_view className, Xml_Maker_StraightThrough& writer);
    void ProcessProperties(std::u16string_view className, WbemClassObject& instance,
                           Xml_Maker_StraightThrough& writer);
    std::u16string GetPropertyText(WbemClassObject& instance, std::u16string_view propertyName);
    // The value as text, converted in place; a failed conversion gives an error text instead.
    std::u16string VariantToText(Variant& value);
    // Splits a text at '|' when its first '|' is not its first character.
    static bool SplitMultiValue(std::u16string_view text, std::vector<std::u16string>& parts);
    // The monitor's power status code ("3" full power ... "4" when the device is not found).
    std::u16string GetMonitorPowerStatus(std::u16string_view pnpDeviceId);

private:
    void WriteArray(std::u16string_view propertyName, const SafeArray& array,
                    Xml_Maker_StraightThrough& writer);

    Devices& devices;
    std::uint16_t userLanguage;
};
