/*
 * Gives a scan a read-only service manager built from a snapshot. ReadServicesSection fills
 * SnapshotServices with the listed services and a name index. OpenManager hands out a
 * SnapshotServiceManager that looks names up in that index, and each opened SnapshotServiceHandle
 * reports the state and errors recorded for its service. The manager and the handles keep
 * references into the SnapshotServices object and its list, so that object must outlive them and
 * the list must not grow while handles are open.
 */
#include "platform/snapshot/SnapshotServices.h"

#include <limits>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "platform/snapshot/SnapshotCodes.h"

namespace snapshot {

namespace {

// Answers for one listed service by reading its recorded state and errors; it never changes them.
class SnapshotServiceHandle final : public ServiceHandle {
public:
    explicit SnapshotServiceHandle(const SnapshotService& described) : service(described) {}

    // Always succeeds and sets only currentState; other status fields stay as the caller passed
    // them.
    bool QueryStatus(ServiceStatus& status, win::ErrorCode& lastError) override {
        status.currentState = service.state;
        lastError = win::ERROR_SUCCESS;
        return true;
    }

    // Only SERVICE_CONTROL_INTERROGATE is answered. It reports the state and returns the recorded
    // interrogateError, and succeeds only when that error is ERROR_SUCCESS.
    bool Control(std::uint32_t control, ServiceStatus& status, win::ErrorCode& lastError) override {
        // The scan only asks; a control that would change a service is refused.
        if (control != win::SERVICE_CONTROL_INTERROGATE) {
            lastError = win::ERROR_ACCESS_DENIED;
            return false;
        }
        status.currentState = service.state;
        lastError = service.interrogateError;
        return lastError == win::ERROR_SUCCESS;
    }

private:
    // Points into SnapshotServices::list.
    const SnapshotService& service;
};

class SnapshotServiceManager final : public ServiceManager {
public:
    explicit SnapshotServiceManager(const SnapshotServices& known) : services(known) {}

    // The access mask is ignored. The name is folded the same way as the keys of byName, so
    // "spooler" finds a service listed as "Spooler".
    win::ErrorCode OpenService(std::u16string_view name, std::uint32_t,
                               std::unique_ptr<ServiceHandle>& service) override {
        auto found = services.byName.find(FoldAsciiCase(name));
        if (found == services.byName.end()) {
            return win::ERROR_SERVICE_DOES_NOT_EXIST;
        }
        const SnapshotService& described = services.list[found->second];
        // A recorded openError makes the open fail with that code; no handle is made and service
        // is left untouched.
        if (described.openError != win::ERROR_SUCCESS) {
            return described.openError;
        }
        service = std::make_unique<SnapshotServiceHandle>(described);
        return win::ERROR_SUCCESS;
    }

private:
    // The SnapshotServices that opened this manager; it must outlive the manager.
    const SnapshotServices& services;
};

// A stopped service is not active; one that runs, pauses or is on its way answers.
win::ErrorCode DefaultInterrogateError(std::uint32_t state) {
    return state == win::SERVICE_STOPPED ? win::ERROR_SERVICE_NOT_ACTIVE : win::ERROR_SUCCESS;
}

bool ReadService(const Json& value, const JsonPath& path, SnapshotService& service,
                 std::string& error) {
    if (!CheckObject(value, path, {"name", "displayName", "state", "open", "interrogate"}, error)) {
        return false;
    }
    const Json* name = RequireField(value, path, "name", error);
    if (!name || !ReadWideText(*name, path.Member("name"), service.name, error)) {
        return false;
    }
    // An empty name is refused here, while displayName may be empty or left out.
    if (service.name.empty()) {
        return Fail(error, path.Member("name"), "a service needs a name");
    }
    if (const Json* displayName = FindField(value, "displayName");
        IsGiven(displayName) &&
        !ReadWideText(*displayName, path.Member("displayName"), service.displayName, error)) {
        return false;
    }
    const Json* state = RequireField(value, path, "state", error);
    std::uint64_t number = 0;
    if (!state || !ReadUnsigned(*state, path.Member("state"),
                                std::numeric_limits<std::uint32_t>::max(), number, error)) {
        return false;
    }
    // Any 32-bit value is accepted as the state; nothing checks it against the SERVICE_ states.
    service.state = static_cast<std::uint32_t>(number);
    if (const Json* open = FindField(value, "open");
        IsGiven(open) && !ReadErrorCode(*open, path.Member("open"), service.openError, error)) {
        return false;
    }
    // The default is set from the state before the optional override, so "interrogate" wins when
    // given. Example: SERVICE_STOPPED with no "interrogate" gives ERROR_SERVICE_NOT_ACTIVE.
    service.interrogateError = DefaultInterrogateError(service.state);
    if (const Json* interrogate = FindField(value, "interrogate");
        IsGiven(interrogate) &&
        !ReadErrorCode(*interrogate, path.Member("interrogate"), service.interrogateError, error)) {
        return false;
    }
    return true;
}

}  // namespace

win::ErrorCode SnapshotServices::OpenManager(std::uint32_t,
                                             std::unique_ptr<ServiceManager>& manager) {
    // With a managerError recorded, no manager is made, manager is left untouched and the scan
    // sees that code.
    if (managerError != win::ERROR_SUCCESS) {
        return managerError;
    }
    manager = std::make_unique<SnapshotServiceManager>(*this);
    return win::ERROR_SUCCESS;
}

bool ReadServicesSection(const Json& section, const JsonPath& path, SnapshotServices& services,
                         std::string& error) {
    if (!CheckObject(section, path, {"manager", "list"}, error)) {
        return false;
    }
    // Left out, managerError keeps its value, which is ERROR_SUCCESS unless something set it
    // before.
    if (const Json* manager = FindField(section, "manager");
        IsGiven(manager) &&
        !ReadErrorCode(*manager, path.Member("manager"), services.managerError, error)) {
        return false;
    }
    if (const Json* list = FindField(section, "list"); IsGiven(list)) {
        JsonPath listPath = path.Member("list");
        if (!CheckArray(*list, listPath, error)) {
            return false;
        }
        for (std::size_t index = 0; index < list->size(); ++index) {
            SnapshotService service;
            if (!ReadService((*list)[index], listPath.Element(index), service, error)) {
                return false;
            }
            // The index is the position the service is about to take in list, because push_back
            // follows. "Spooler" followed by "SPOOLER" folds to one key, and the second entry is
            // refused.
            if (!services.byName.try_emplace(FoldAsciiCase(service.name), services.list.size())
                     .second) {
                return Fail(error, listPath.Element(index).Member("name"),
                            "the service " + Utf16ToUtf8(service.name) +
                                " is listed twice (names are compared without regard to case)");
            }
            // Services are kept in file order; a failure leaves the ones already read in place.
            services.list.push_back(std::move(service));
        }
    }
    return true;
}

}  // namespace snapshot
