/*
 * Builds the Win32_SCSIController class, one instance per PCI function whose class code is listed
 * in kScsiClasses. It uses the shared storage-controller reader and maps its facts to properties.
 */
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"
#include "platform/linux/wmi/StorageControllers.h"

using namespace linux_wmi;

namespace {

// SCSI, RAID, SAS, NVMe and other mass storage controllers (virtio's block device is one).
constexpr std::uint16_t kScsiClasses[] = {0x0100, 0x0104, 0x0107, 0x0108, 0x0180};

using Facts = StorageControllerFacts;

// Only functions whose class code appears in kScsiClasses are returned.
std::vector<Facts> ReadScsiControllers(const SystemFiles& files) {
    return ReadStorageControllers(files, kScsiClasses);
}

// DeviceID and PNPDeviceID both hold the PCI instance id. A function with a bound driver reports
// Status "OK" and code 0; one without reports "Error", code 28 and a null DriverName.
constexpr PropertyDeclaration<Facts> kScsiControllerProperties[] = {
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
    {u"DriverName", win::CIM_STRING, [](const Facts& f) { return TextOrNull(f.function.driver); }},
};

}  // namespace

WmiClass LoadWin32_SCSIController(const SystemFiles& files) {
    return BuildClass<Facts>(ReadScsiControllers(files), kScsiControllerProperties);
}
