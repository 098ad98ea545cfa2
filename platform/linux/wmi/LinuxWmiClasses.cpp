#include <algorithm>

#include "base/TextCompare.h"
#include "platform/linux/wmi/ClassLoaders.h"

namespace {

struct ClassEntry {
    std::u16string_view name;
    WmiClass (*load)(const SystemFiles& files);
};

constexpr ClassEntry kClasses[] = {
    {u"Win32_ComputerSystem", LoadWin32_ComputerSystem},
    {u"Win32_DesktopMonitor", LoadWin32_DesktopMonitor},
    {u"Win32_DiskDrive", LoadWin32_DiskDrive},
    {u"Win32_FloppyDrive", LoadWin32_FloppyDrive},
    {u"Win32_CDROMDrive", LoadWin32_CDROMDrive},
    {u"Win32_LogicalDisk", LoadWin32_LogicalDisk},
    {u"Win32_PhysicalMemory", LoadWin32_PhysicalMemory},
    {u"Win32_CacheMemory", LoadWin32_CacheMemory},
    {u"Win32_Processor", LoadWin32_Processor},
    {u"Win32_BIOS", LoadWin32_BIOS},
    {u"Win32_BaseBoard", LoadWin32_BaseBoard},
    {u"Win32_MotherboardDevice", LoadWin32_MotherboardDevice},
    {u"Win32_OnBoardDevice", LoadWin32_OnBoardDevice},
    {u"Win32_Bus", LoadWin32_Bus},
    {u"Win32_IRQResource", LoadWin32_IRQResource},
    {u"Win32_IDEController", LoadWin32_IDEController},
    {u"Win32_SCSIController", LoadWin32_SCSIController},
    {u"Win32_NetworkAdapterConfiguration", LoadWin32_NetworkAdapterConfiguration},
    {u"Win32_OperatingSystem", LoadWin32_OperatingSystem},
    {u"Win32_Process", LoadWin32_Process},
};

class LinuxClassSource : public WmiClassSource {
public:
    explicit LinuxClassSource(SystemFiles systemFiles) : files(std::move(systemFiles)) {}

    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        for (const ClassEntry& entry : kClasses) {
            if (EqualsIgnoringAsciiCase(entry.name, className)) {
                return entry.load(files);
            }
        }
        return std::nullopt;
    }

private:
    SystemFiles files;
};

}  // namespace

std::shared_ptr<WmiClassSource> MakeLinuxWmiClassSource(SystemFiles files) {
    return std::make_shared<LinuxClassSource>(std::move(files));
}
