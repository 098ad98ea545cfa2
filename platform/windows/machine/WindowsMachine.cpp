/*
 * Gives the scan one object for the local Windows machine: WindowsMachine builds each subsystem
 * through its Make function when it is constructed and hands out references to them, while memory
 * size, process bitness, computer name and user language are asked of the system on each call. The
 * references stay valid only while the machine object lives, since it owns every subsystem through
 * a unique_ptr. OpenLocalMachine is the only way this file offers to get such an object.
 */
#include <windows.h>

#include "platform/machine/Machine.h"
#include "platform/system/ComputerName.h"
#include "platform/windows/devices/WindowsDevices.h"
#include "platform/windows/drivers/WindowsDrivers.h"
#include "platform/windows/registry/WindowsRegistry.h"
#include "platform/windows/services/WindowsServices.h"
#include "platform/windows/system/WindowsOperatingSystem.h"
#include "platform/windows/version/WindowsVersionResources.h"
#include "platform/windows/volumes/WindowsVolumes.h"
#include "platform/windows/wmi/WindowsWbem.h"

namespace {

// This machine, read-only, through the system's own interfaces. The management service is
// reached from whichever thread the scan asks on; each joins the apartment itself.
class WindowsMachine : public Machine {
public:
    ComRuntime& Com() override { return *com; }
    Registry& GetRegistry() override { return *registry; }
    Devices& GetDevices() override { return *devices; }
    Services& GetServices() override { return *services; }
    OperatingSystem& GetOperatingSystem() override { return *system; }
    Volumes& GetVolumes() override { return *volumes; }
    Drivers& GetDrivers() override { return *drivers; }
    VersionResources& GetVersionResources() override { return *versions; }

    std::optional<std::u16string> ComputerDnsName() override {
        return system_facts::ComputerDnsName();
    }

    std::optional<std::uint64_t> TotalPhysicalMemory() override {
        MEMORYSTATUSEX status{};
        // GlobalMemoryStatusEx requires dwLength to be set to the structure's size before the
        // call.
        status.dwLength = sizeof(status);
        if (!GlobalMemoryStatusEx(&status)) {
            return std::nullopt;
        }
        return status.ullTotalPhys;
    }

    bool IsWow64Process() override {
        // A 32-bit copy of the program on a 64-bit system is told so; a failed question is
        // taken as no.
        BOOL wow64 = FALSE;
        // The leading :: calls the system function; unqualified, the name would resolve to this
        // method itself.
        return ::IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
    }

    locale_facts::Language UserLanguage() override { return locale_facts::UserDefaultLanguage(); }

private:
    // Members are built in this order and destroyed in reverse, so the COM runtime is the first
    // made and the last released.
    std::unique_ptr<ComRuntime> com = MakeWindowsComRuntime();
    std::unique_ptr<Registry> registry = MakeWindowsRegistry();
    std::unique_ptr<Devices> devices = MakeWindowsDevices();
    std::unique_ptr<Services> services = MakeWindowsServices();
    std::unique_ptr<OperatingSystem> system = MakeWindowsOperatingSystem();
    std::unique_ptr<Volumes> volumes = MakeWindowsVolumes();
    std::unique_ptr<Drivers> drivers = MakeWindowsDrivers();
    std::unique_ptr<VersionResources> versions = MakeWindowsVersionResources();
};

}  // namespace

std::unique_ptr<Machine> OpenLocalMachine() {
    return std::make_unique<WindowsMachine>();
}
