/*
 * Reads Restora's service entries from the registry and writes one report group per service found,
 * for the sections that report those services. WriteServiceGroups drives the path. GetServiceInfo
 * reads each entry's delete flag and expanded image path. WriteServiceGroup then writes the path,
 * the deletion mark, the interrogated state and the image file's version. The image path's folder
 * goes back to the caller. ListFixedDrives serves the sections' readiness test and is independent
 * of the rest.
 */
#include "products/RestoraServices.h"

#include <memory>
#include <optional>
#include <utility>

#include "base/TextEncoding.h"
#include "base/TextFormat.h"
#include "platform/machine/Machine.h"
#include "platform/version/VersionResource.h"
#include "products/ProductTable.h"
#include "products/RegistryLookups.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

// Ends in a backslash so a service name appends directly.
constexpr char16_t kServicesKey[] = u"SYSTEM\\CurrentControlSet\\Services\\";
constexpr char16_t kServiceFormat[] = u"The service, %s, %s.";
constexpr char16_t kNotAvailable[] = u"Not available!!";
// An image path is a file path; anything longer than Windows' longest path is not read.
constexpr std::uint32_t kImagePathCapacityBytes = 32768 * 2;

// Reads at most 4 bytes of any type, and any non-zero byte marks deletion, e.g. a DWORD 1 stored
// as 01 00 00 00; a missing, larger or empty value gives false.
bool ReadDeleteFlag(RegistryKey& key) {
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
    if (key.QueryValue(u"DeleteFlag", type, data, 4) != win::ERROR_SUCCESS || data.empty()) {
        return false;
    }
    for (std::uint8_t byte : data) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

std::u16string_view WordsOfState(std::uint32_t state) {
    switch (state) {
        case win::SERVICE_STOPPED:
            return u"is not running";
        case win::SERVICE_START_PENDING:
            return u"is starting";
        case win::SERVICE_STOP_PENDING:
            return u"is stopping";
        case win::SERVICE_RUNNING:
            return u"is running";
        case win::SERVICE_CONTINUE_PENDING:
            return u"continue is pending";
        case win::SERVICE_PAUSE_PENDING:
            return u"pause is pending";
        case win::SERVICE_PAUSED:
            return u"is paused";
        default:
            return u"is indeterminable";
    }
}

}  // namespace

// Appends without clearing; finding no fixed drive at all still succeeds.
bool ListFixedDrives(Volumes& volumes, std::vector<std::u16string>& fixedDrives) {
    std::vector<std::u16string> roots;
    if (!volumes.GetLogicalDriveStrings(roots)) {
        return false;
    }
    for (const std::u16string& root : roots) {
        if (volumes.GetDriveType(root) == win::DRIVE_FIXED) {
            // Keeps the first two characters of each root, "C:\" giving "C:".
            fixedDrives.push_back(root.substr(0, 2));
        }
    }
    return true;
}

bool GetServiceInfo(Machine& machine, std::u16string_view name, std::u16string& imagePath,
                    bool& markedForDeletion) {
    std::unique_ptr<RegistryKey> key;
    std::u16string path = kServicesKey;
    path += name;
    if (RegOpenKeyBothViews(machine.GetRegistry(), RegistryRoot::LocalMachine, path, win::KEY_READ,
                            key) != win::ERROR_SUCCESS ||
        !key) {
        return false;
    }
    // markedForDeletion is only ever set here, never cleared, so callers start it at false.
    if (ReadDeleteFlag(*key)) {
        markedForDeletion = true;
    }
    std::uint32_t size = 0;
    // A missing ImagePath is still success, with imagePath left as the caller passed it.
    if (key->QueryValueSize(u"ImagePath", size) != win::ERROR_SUCCESS) {
        return true;
    }
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
    // A value larger than the capacity fails before any read.
    if (size > kImagePathCapacityBytes ||
        key->QueryValue(u"ImagePath", type, data, kImagePathCapacityBytes) != win::ERROR_SUCCESS) {
        return false;
    }
    // A plain REG_SZ ImagePath is rejected, as is any other type.
    if (type != win::REG_EXPAND_SZ) {
        return false;
    }
    // References such as %SystemRoot% are expanded by the machine's operating system.
    std::optional<std::u16string> expanded =
        machine.GetOperatingSystem().ExpandEnvironmentStrings(DecodeUtf16LEToNul(data));
    if (!expanded) {
        return false;
    }
    imagePath = std::move(*expanded);
    return true;
}

bool IsMarkedForDeletion(Machine& machine, std::u16string_view name) {
    std::unique_ptr<RegistryKey> key;
    std::u16string path = kServicesKey;
    path += name;
    return RegOpenKeyBothViews(machine.GetRegistry(), RegistryRoot::LocalMachine, path,
                               win::KEY_READ, key) == win::ERROR_SUCCESS &&
           key && ReadDeleteFlag(*key);
}

std::u16string ServiceStateWords(ServiceManager* manager, std::u16string_view name) {
    std::unique_ptr<ServiceHandle> service;
    // A null manager, from a service manager that did not open, reads as a service that does not
    // exist.
    if (!manager || manager->OpenService(name, win::GENERIC_READ, service) != win::ERROR_SUCCESS ||
        !service) {
        return u"does not exist";
    }
    ServiceStatus status;
    win::ErrorCode lastError = win::ERROR_SUCCESS;
    // The call's return value is ignored; the error code alone decides below.
    service->Control(win::SERVICE_CONTROL_INTERROGATE, status, lastError);
    switch (lastError) {
        case win::ERROR_SERVICE_DOES_NOT_EXIST:
            return u"does not exist";
        // With these codes the state comes from the status the control left, e.g. SERVICE_RUNNING
        // giving "is running".
        case win::ERROR_SUCCESS:
        case win::ERROR_IO_PENDING:
        case win::ERROR_INVALID_SERVICE_CONTROL:
        case win::ERROR_SERVICE_CANNOT_ACCEPT_CTRL:
        case win::ERROR_SERVICE_NOT_ACTIVE:
            return std::u16string(WordsOfState(status.currentState));
        default:
            return u"is indeterminable";
    }
}

void ReportServiceStatus(Xml_Maker_StraightThrough& writer, ServiceManager* manager,
                         std::u16string_view name) {
    // E.g. "The service, RSServer, is running."
    AddRow(writer, u"Status", u"Service Status",
           FillIn(kServiceFormat, {name, ServiceStateWords(manager, name)}));
}

std::u16string ProductVersionText(Machine& machine, std::u16string_view filePath) {
    std::u16string text;
    // A resource without an English translation gives no text: that is no version either.
    if (!GetFileProductVersion(machine.GetVersionResources(), filePath, &text,
                               kServiceVersionCharacters, nullptr, nullptr, nullptr, nullptr) ||
        text.empty()) {
        return kNotAvailable;
    }
    return text;
}

void WriteServiceGroup(Xml_Maker_StraightThrough& writer, Machine& machine, ServiceManager* manager,
                       std::size_t index, std::u16string_view name, std::u16string_view imagePath,
                       bool markedForDeletion) {
    // The group is named by NumberedName from index and labelled with the service name; StepUp at
    // the end closes it.
    BeginTwoColumnGroup(writer, NumberedName(u"ServiceName", static_cast<long long>(index)), name);
    AddRow(writer, u"ServicePath", u"Service Path", imagePath);
    // The deletion row appears only for a marked entry, between path and status.
    if (markedForDeletion) {
        AddRow(writer, u"DeleteFlag", u"Service Flag",
               FillIn(kServiceFormat, {name, u"is marked for deletion"}));
    }
    ReportServiceStatus(writer, manager, name);
    AddRow(writer, u"ServiceVer", u"Service Version", ProductVersionText(machine, imagePath));
    writer.StepUp();
}

void WriteServiceGroups(
    Xml_Maker_StraightThrough& writer, Machine& machine, ServiceManager* manager,
    std::span<const std::u16string_view> names,
    const std::function<void(std::u16string_view name, std::u16string folder)>& folderFound) {
    // Counts only services that have an entry, so if the first name has none, the second is
    // numbered 0.
    std::size_t found = 0;
    for (std::u16string_view name : names) {
        std::u16string imagePath;
        bool marked = false;
        // A service whose entry is missing or unreadable writes nothing and takes no number.
        if (!GetServiceInfo(machine, name, imagePath, marked)) {
            continue;
        }
        WriteServiceGroup(writer, machine, manager, found++, name, imagePath, marked);
        // The callback runs after the service's group is written.
        std::u16string folder = FolderOfImagePath(imagePath);
        if (!folder.empty()) {
            folderFound(name, std::move(folder));
        }
    }
}

std::u16string FolderOfImagePath(std::u16string_view imagePath) {
    // Backslash is tried first, and a forward slash counts only when the path has no backslash;
    // e.g. "C:\Prog\rs.exe" gives "C:\Prog\", and "rs.exe" gives empty.
    std::size_t separator = imagePath.rfind(u'\\');
    if (separator == std::u16string_view::npos) {
        separator = imagePath.rfind(u'/');
    }
    if (separator == std::u16string_view::npos) {
        return {};
    }
    return std::u16string(imagePath.substr(0, separator + 1));
}
