/*
 * Supplies the parts a Machine hands out when a subclass does not override them, each answering
 * every query as absent or failed. NoServices opens a manager, but that manager reports every
 * service name as not existing, so callers see no services rather than a failed manager. The other
 * parts return false, nothing, empty output or not-found codes for any input. Machine's default
 * getters each return one function-local static of these, shared by every machine that uses the
 * default.
 */
#include "platform/machine/Machine.h"

// A machine that has none of the parts the maker sections read besides the registry.

namespace {

class NoServiceManager final : public ServiceManager {
public:
    win::ErrorCode OpenService(std::u16string_view, std::uint32_t,
                               std::unique_ptr<ServiceHandle>&) override {
        return win::ERROR_SERVICE_DOES_NOT_EXIST;
    }
};

class NoServices final : public Services {
public:
    win::ErrorCode OpenManager(std::uint32_t, std::unique_ptr<ServiceManager>& manager) override {
        manager = std::make_unique<NoServiceManager>();
        return win::ERROR_SUCCESS;
    }
};

class NoOperatingSystem final : public OperatingSystem {
public:
    bool GetVersionEx(OsVersionInfo&) override { return false; }
    std::optional<std::u16string> GetSystemDirectory() override { return std::nullopt; }
    std::optional<std::u16string> ExpandEnvironmentStrings(std::u16string_view) override {
        return std::nullopt;
    }
};

class NoVolumes final : public Volumes {
public:
    bool GetLogicalDriveStrings(std::vector<std::u16string>&) override { return false; }
    // DRIVE_NO_ROOT_DIR is the type Windows gives a root path that does not exist; here it is the
    // answer for every path.
    std::uint32_t GetDriveType(std::u16string_view) override { return win::DRIVE_NO_ROOT_DIR; }
    bool FileExists(std::u16string_view) override { return false; }
    std::optional<std::uint64_t> FileSize(std::u16string_view) override { return std::nullopt; }
    bool DeviceIoControl(std::u16string_view, std::uint32_t, const std::vector<std::uint8_t>&,
                         std::uint32_t, std::vector<std::uint8_t>& output,
                         win::ErrorCode& lastError) override {
        // The output is emptied so a caller that reads it after the failure finds no bytes from an
        // earlier call, and lastError reads as if no such device exists.
        output.clear();
        lastError = win::ERROR_FILE_NOT_FOUND;
        return false;
    }
};

class NoDrivers final : public Drivers {
public:
    bool EnumDeviceDrivers(std::vector<std::uint64_t>&, std::uint32_t, std::uint32_t&) override {
        return false;
    }
    std::optional<std::u16string> GetDeviceDriverBaseName(std::uint64_t, std::uint32_t) override {
        return std::nullopt;
    }
};

class NoVersionResources final : public VersionResources {
public:
    std::optional<VersionResource> GetFileVersionInfo(std::u16string_view) override {
        return std::nullopt;
    }
};

}  // namespace

// Each part is stateless, so one of each serves every machine.
Services& Machine::GetServices() {
    static NoServices none;
    return none;
}

OperatingSystem& Machine::GetOperatingSystem() {
    static NoOperatingSystem none;
    return none;
}

Volumes& Machine::GetVolumes() {
    static NoVolumes none;
    return none;
}

Drivers& Machine::GetDrivers() {
    static NoDrivers none;
    return none;
}

VersionResources& Machine::GetVersionResources() {
    static NoVersionResources none;
    return none;
}

// Nothing needs loading ahead, since every part answers at once.
void Machine::PrefetchClass(std::u16string_view) {}
