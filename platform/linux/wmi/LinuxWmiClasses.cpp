/*
 * Maps class names to their loaders and serves them as a class source. One macro list of class
 * names expands twice: first into a declaration of each LoadWin32_X function, then into kClasses,
 * which pairs each name as UTF-16 text with its loader. LoadLinuxWmiClass scans that table and
 * runs the matching loader on the given files. LinuxClassSource keeps its own SystemFiles and
 * sends every LoadClass call there.
 */
#include <algorithm>

#include "base/TextCompare.h"
#include "platform/linux/wmi/ClassLoaders.h"

// The one list of the classes this machine fills: each names its loader, LoadWin32_Name, defined
// in Win32_Name.cpp beside this file.
#define QUORVANE_LINUX_WMI_CLASSES(CLASS)    \
    CLASS(Win32_ComputerSystem)              \
    CLASS(Win32_DesktopMonitor)              \
    CLASS(Win32_DiskDrive)                   \
    CLASS(Win32_FloppyDrive)                 \
    CLASS(Win32_CDROMDrive)                  \
    CLASS(Win32_LogicalDisk)                 \
    CLASS(Win32_PhysicalMemory)              \
    CLASS(Win32_CacheMemory)                 \
    CLASS(Win32_Processor)                   \
    CLASS(Win32_BIOS)                        \
    CLASS(Win32_BaseBoard)                   \
    CLASS(Win32_MotherboardDevice)           \
    CLASS(Win32_OnBoardDevice)               \
    CLASS(Win32_Bus)                         \
    CLASS(Win32_IRQResource)                 \
    CLASS(Win32_IDEController)               \
    CLASS(Win32_SCSIController)              \
    CLASS(Win32_NetworkAdapterConfiguration) \
    CLASS(Win32_OperatingSystem)             \
    CLASS(Win32_Process)

// Each listed name becomes a declaration such as WmiClass LoadWin32_BIOS(const SystemFiles&).
// kClasses takes each loader's address, so a listed class with no loader fails to link.
#define QUORVANE_DECLARE_LOADER(name) WmiClass Load##name(const SystemFiles& files);
QUORVANE_LINUX_WMI_CLASSES(QUORVANE_DECLARE_LOADER)
#undef QUORVANE_DECLARE_LOADER

namespace {

// u## #name turns the name into a string and prefixes u, giving a UTF-16 literal such as
// u"Win32_BIOS".
#define QUORVANE_CLASS_ENTRY(name) {u## #name, Load##name},
constexpr LinuxWmiClass kClasses[] = {QUORVANE_LINUX_WMI_CLASSES(QUORVANE_CLASS_ENTRY)};
#undef QUORVANE_CLASS_ENTRY

class LinuxClassSource : public WmiClassSource {
public:
    explicit LinuxClassSource(SystemFiles systemFiles) : files(std::move(systemFiles)) {}

    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        return LoadLinuxWmiClass(className, files);
    }

private:
    SystemFiles files;
};

}  // namespace

std::span<const LinuxWmiClass> LinuxWmiClasses() {
    return kClasses;
}

// A linear scan that compares names ignoring ASCII case, so "win32_bios" finds Win32_BIOS. An
// unknown name gives none, not an empty class.
std::optional<WmiClass> LoadLinuxWmiClass(std::u16string_view className, const SystemFiles& files) {
    for (const LinuxWmiClass& entry : kClasses) {
        if (EqualsIgnoringAsciiCase(entry.name, className)) {
            return entry.load(files);
        }
    }
    return std::nullopt;
}

std::shared_ptr<WmiClassSource> MakeLinuxWmiClassSource(SystemFiles files) {
    return std::make_shared<LinuxClassSource>(std::move(files));
}
