/*
 * Builds the local Linux Machine from one SystemFiles rooted at "/". The constructor hands that
 * object to the class source, devices, services, operating system, file access and drivers. The
 * package registry is built lazily, once, on first request. The COM runtime is built on the same
 * prefetching class source, so PrefetchClass warms what Com() later reads.
 */
#include <mutex>

#include "platform/linux/LinuxDevices.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/PackageRegistry.h"
#include "platform/linux/SystemFiles.h"
#include "platform/linux/SystemdServices.h"
#include "platform/linux/wmi/ClassLoaders.h"
#include "platform/machine/Machine.h"
#include "platform/system/ComputerName.h"
#include "platform/wmi/PrefetchingClassSource.h"

namespace {

// This machine, read-only. The package database is read only when the registry is first asked
// for; the scan asks for it on a second thread while it reads the hardware, and loads classes
// ahead there too.
class LinuxMachine : public Machine {
public:
    // Members are built in declaration order, not in this list's order. `files` is declared first,
    // so it exists before the other members copy it. `classes` precedes `com`, so the runtime
    // receives a built source; reordering the fields would break both.
    LinuxMachine()
        : classes(std::make_shared<PrefetchingClassSource>(MakeLinuxWmiClassSource(files))),
          com(MakeMemoryComRuntime(classes)),
          devices(MakeLinuxDevices(files)),
          services(MakeSystemdServices(LiveSystemdSource(files))),
          system(MakeLinuxOperatingSystem(files, ProcessEnvironment())),
          fileSystem(files),
          drivers(MakeLinuxDrivers(files)) {}

    ComRuntime& Com() override { return *com; }

    Registry& GetRegistry() override {
        // std::call_once makes concurrent first callers wait while one of them builds the
        // registry. If the build throws, the flag stays unset and the next call tries again.
        std::call_once(registryLoaded, [this] { registry = MakeLinuxRegistry(files); });
        return *registry;
    }

    void PrefetchClass(std::u16string_view className) override { classes->Prefetch(className); }

    Devices& GetDevices() override { return *devices; }
    Services& GetServices() override { return *services; }
    OperatingSystem& GetOperatingSystem() override { return *system; }
    // The one LinuxFiles object serves both Volumes and VersionResources.
    Volumes& GetVolumes() override { return fileSystem; }
    Drivers& GetDrivers() override { return *drivers; }
    VersionResources& GetVersionResources() override { return fileSystem; }

    std::optional<std::u16string> ComputerDnsName() override {
        return system_facts::ComputerDnsName();
    }

    std::optional<std::uint64_t> TotalPhysicalMemory() override {
        return files.Calls().TotalMemoryBytes();
    }

    // The process is never reported as a 32-bit process on a 64-bit Windows.
    bool IsWow64Process() override { return false; }

    locale_facts::Language UserLanguage() override { return locale_facts::UserDefaultLanguage(); }

private:
    // Declared first so it is initialised before every member built from it.
    SystemFiles files{"/"};
    std::shared_ptr<PrefetchingClassSource> classes;
    std::unique_ptr<ComRuntime> com;
    std::unique_ptr<Devices> devices;
    std::unique_ptr<Services> services;
    std::unique_ptr<OperatingSystem> system;
    LinuxFiles fileSystem;
    std::unique_ptr<Drivers> drivers;
    std::once_flag registryLoaded;
    std::unique_ptr<Registry> registry;
};

}  // namespace

std::unique_ptr<Machine> OpenLocalMachine() {
    return std::make_unique<LinuxMachine>();
}
