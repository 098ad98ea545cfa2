#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices/Devices.h"
#include "platform/drivers/Drivers.h"
#include "platform/locale/Locale.h"
#include "platform/registry/Registry.h"
#include "platform/services/Services.h"
#include "platform/system/OperatingSystem.h"
#include "platform/version/VersionResource.h"
#include "platform/volumes/Volumes.h"
#include "platform/wmi/Wbem.h"

// Everything the scan reads of a machine: this one, or one described in a snapshot file. The
// scan reaches the system through nothing else.
class Machine {
public:
    virtual ~Machine() = default;

    virtual ComRuntime& Com() = 0;
    virtual Registry& GetRegistry() = 0;
    virtual Devices& GetDevices() = 0;

    // What the maker sections read besides the registry. A machine that does not override one
    // answers as a machine that has none of it: a manager that knows no services, a system
    // whose version, system folder and drives cannot be read, no files, no loaded drivers.
    virtual Services& GetServices();
    virtual OperatingSystem& GetOperatingSystem();
    virtual Volumes& GetVolumes();
    virtual Drivers& GetDrivers();
    virtual VersionResources& GetVersionResources();

    // Loads a management class ahead, on the calling thread, for the scan that will ask for it
    // on another; a machine whose classes cost nothing to give does nothing.
    virtual void PrefetchClass(std::u16string_view className);

    // The fully qualified DNS name; none when it cannot be read.
    virtual std::optional<std::u16string> ComputerDnsName() = 0;
    // Total physical memory in bytes; none when it cannot be read.
    virtual std::optional<std::uint64_t> TotalPhysicalMemory() = 0;
    // Whether this is a 32-bit program on a 64-bit system (never here).
    virtual bool IsWow64Process() = 0;
    // The user's default language (booleans are written in its words).
    virtual locale_facts::Language UserLanguage() = 0;
};

// This machine, read-only.
std::unique_ptr<Machine> OpenLocalMachine();
// A machine described in a snapshot file; null with `error` set when the file cannot be used
// (the error names the file). `cancelled`, when given, is asked now and then while the file is
// read, so a large file can be given up within a moment: once it answers true, nothing is
// returned.
std::unique_ptr<Machine> OpenSnapshotMachine(const std::string& path, std::string& error,
                                             const std::function<bool()>& cancelled = {});
