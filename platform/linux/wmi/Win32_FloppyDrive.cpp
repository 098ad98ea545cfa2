/*
 * Builds the Win32_FloppyDrive class with one row per fd block device, each carrying only its /dev
 * path; all other properties are fixed text.
 */
#include <string>
#include <vector>

#include "platform/linux/ClassDeclaration.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/linux/wmi/Common.h"

using namespace linux_wmi;

namespace {

struct FloppyDriveFacts {
    std::string deviceId;  // "/dev/fd0"
};

// Only the legacy floppy controller's driver makes fd* block devices; USB floppy drives show
// up as removable SCSI disks instead.
std::vector<FloppyDriveFacts> ReadFloppyDrive(const SystemFiles& files) {
    std::vector<FloppyDriveFacts> drives;
    for (const std::string& name : files.List("/sys/block")) {
        // Accepts "fd" followed by one or more digits only: "fd0" and "fd12" pass, while "fd" and
        // "fdx" fail.
        bool floppy = name.size() > 2 && name.starts_with("fd") &&
                      name.find_first_not_of("0123456789", 2) == std::string::npos;
        if (floppy) {
            drives.push_back(FloppyDriveFacts{"/dev/" + name});
        }
    }
    return drives;
}

// Name and Caption are the same fixed text for every drive, so drives differ only in DeviceID.
constexpr PropertyDeclaration<FloppyDriveFacts> kFloppyDriveProperties[] = {
    {u"DeviceID", win::CIM_STRING, [](const FloppyDriveFacts& f) { return Text(f.deviceId); }},
    {u"Name", win::CIM_STRING, [](const FloppyDriveFacts&) { return Text("Floppy disk drive"); }},
    {u"Caption", win::CIM_STRING,
     [](const FloppyDriveFacts&) { return Text("Floppy disk drive"); }},
    {u"Manufacturer", win::CIM_STRING,
     [](const FloppyDriveFacts&) { return Text("(Standard floppy disk drives)"); }},
};

}  // namespace

WmiClass LoadWin32_FloppyDrive(const SystemFiles& files) {
    return BuildClass<FloppyDriveFacts>(ReadFloppyDrive(files), kFloppyDriveProperties);
}
