/*
 * Builds the Win32_IDEController class from the PCI storage controllers whose class codes appear
 * in kIdeClasses, as ReadStorageControllers finds them. Each controller's PCI instance ID serves
 * as both DeviceID and PNPDeviceID, and its name fills Name, Caption and Description.
 */
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/StorageControllers.h"

using namespace linux_wmi;

namespace {

// IDE interfaces, and SATA (AHCI) controllers, which Windows lists with them.
constexpr std::uint16_t kIdeClasses[] = {0x0101, 0x0106};

using Facts = StorageControllerFacts;

std::vector<Facts> ReadIdeControllers(const SystemFiles& files) {
    return ReadStorageControllers(files, kIdeClasses);
}

// Status and ConfigManagerErrorCode depend only on whether the PCI function has a driver bound:
// "OK" and 0 with one, "Error" and 28 without.
constexpr PropertyDeclaration<Facts> kIdeControllerProperties[] = {
    {u"DeviceID", win::CIM_STRING, [](const Facts& f) { return Text(PciInstanceId(f.function)); }},
    {u"PNPDeviceID", win::CIM_STRING,
     [](const Facts& f) { return Text(PciInstanceId(f.function)); }},
    {u"Name", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.name); }},
    {u"Caption", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.name); }},
    {u"Description", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.name); }},
    {u"Manufacturer", win::CIM_STRING, [](const Facts& f) { return Text(f.manufacturer); }},
    {u"Status", win::CIM_STRING,
     [](const Facts& f) { return Text(f.function.driver ? "OK" : "Error"); }},
    {u"ConfigManagerErrorCode", win::CIM_UINT32,
     [](const Facts& f) { return Uint32OrNull(f.function.driver ? 0u : 28u); }},
};

}  // namespace

WmiClass LoadWin32_IDEController(const SystemFiles& files) {
    return BuildClass<Facts>(ReadIdeControllers(files), kIdeControllerProperties);
}
