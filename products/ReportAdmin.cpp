/*
 * Reports Restora's administration pieces: the console services found among the service entries,
 * and the configuration administrator editions found under the edition keys. The constructor
 * decides readiness once. It needs an opened service manager and the base's first list, and the
 * fixed drives must be listed into that list. Without readiness, IsAdminInstalled and WriteSection
 * only return false. WriteSection uses m_mapFolders twice in a row: first to learn whether any
 * service yielded a folder, then, after clearing it, to hold the last edition's name, version and
 * install directory.
 */
#include "products/ReportAdmin.h"

#include <optional>
#include <utility>

#include "base/TextEncoding.h"
#include "collect/ReportVocabulary.h"
#include "platform/machine/Machine.h"
#include "products/ProductTable.h"
#include "products/RegistryLookups.h"
#include "products/RestoraServices.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

constexpr std::u16string_view kConsoleServices[] = {u"RSServer", u"RS5Server", u"RS6Server"};
// Editions are visited in this order, and each one that opens overwrites the folder map's product
// name and install directory, so the last edition present wins.
constexpr std::u16string_view kEditionKeys[] = {
    u"Software\\Veltrona\\Restora Pro",
    u"Software\\Veltrona\\Restora2000XP Pro",
    u"Software\\Veltrona\\Restora Professional",
    u"Software\\Veltrona\\Restora Enterprise",
    u"Software\\Veltrona\\Restora 6 Enterprise",
    u"Software\\Veltrona\\Restora 65 Enterprise",
    u"Software\\Veltrona\\Restora Server Enterprise",
};
constexpr char16_t kInstallDirectory[] = u"Install Directory";
constexpr char16_t kVersion[] = u"Version";
constexpr char16_t kProductName[] = u"Product name";
// Values of an edition are read into buffers of 260 characters, the terminator included: a
// longer value does not fit and is not read.
constexpr std::uint32_t kEditionValueBytes = 260 * 2;

// The value as a string when it is REG_SZ and fits its buffer.
std::optional<std::u16string> ReadEditionString(RegistryKey& key, std::u16string_view name) {
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
    if (key.QueryValue(name, type, data, kEditionValueBytes) != win::ERROR_SUCCESS ||
        type != win::REG_SZ) {
        return std::nullopt;
    }
    return DecodeUtf16LEToNul(data);
}

// Returns null when the key does not open; the reset drops anything the call may have set despite
// failing.
std::unique_ptr<RegistryKey> OpenEdition(Machine& machine, std::u16string_view path) {
    std::unique_ptr<RegistryKey> key;
    if (RegOpenKeyBothViews(machine.GetRegistry(), RegistryRoot::LocalMachine, path, win::KEY_READ,
                            key) != win::ERROR_SUCCESS) {
        key.reset();
    }
    return key;
}

}  // namespace

ReportAdmin::ReportAdmin(Machine& machine, Xml_Maker_StraightThrough* writer)
    : Report(writer), m_machine(machine) {
    if (machine.GetServices().OpenManager(win::GENERIC_READ, m_hServiceManager) !=
        win::ERROR_SUCCESS) {
        m_hServiceManager.reset();
    }
    for (std::u16string_view name : kConsoleServices) {
        m_mapServices.emplace(name, std::u16string());
    }
    // FixedDrives dereferences m_pFirstList, so this test must come before the listing below.
    if (!m_hServiceManager || !m_pFirstList) {
        m_bReady = false;
    }
    if (m_bReady) {
        // The drives are appended to the base's first list; only whether the listing succeeded is
        // kept.
        m_bReady = ListFixedDrives(machine.GetVolumes(), FixedDrives());
    }
}

ReportAdmin::~ReportAdmin() = default;

bool ReportAdmin::IsAdminInstalled() {
    if (!m_bReady) {
        return false;
    }
    bool serviceFound = false;
    for (std::u16string_view name : kConsoleServices) {
        std::u16string imagePath;
        bool marked = false;
        // GetServiceInfo also succeeds with an empty path when the entry has no ImagePath, so a
        // service counts only with a non-empty path; every name is checked, and none stops the
        // loop.
        if (GetServiceInfo(name, imagePath, marked) && !imagePath.empty()) {
            serviceFound = true;
        }
    }
    bool installDirectoryFound = false;
    for (std::u16string_view path : kEditionKeys) {
        if (std::unique_ptr<RegistryKey> key = OpenEdition(m_machine, path)) {
            // Any REG_SZ value that fits counts, an empty one included.
            if (ReadEditionString(*key, kInstallDirectory)) {
                installDirectoryFound = true;
            }
        }
    }
    // Both flags are set only here, so they keep their previous values when the object is not
    // ready.
    m_bServiceFound = serviceFound;
    m_bInstallDirectoryFound = installDirectoryFound;
    return serviceFound || installDirectoryFound;
}

bool ReportAdmin::GetServiceInfo(std::u16string_view name, std::u16string& imagePath,
                                 bool& markedForDeletion) {
    return ::GetServiceInfo(m_machine, name, imagePath, markedForDeletion);
}

void ReportAdmin::ReportServiceStatus(std::u16string_view name) {
    ::ReportServiceStatus(*m_pWriter, m_hServiceManager.get(), name);
}

void ReportAdmin::ReportConfigurationAdministrators() {
    for (std::u16string_view path : kEditionKeys) {
        std::unique_ptr<RegistryKey> key = OpenEdition(m_machine, path);
        if (!key) {
            continue;
        }
        // The product name is the path's last component, e.g. "Software\Veltrona\Restora
        // Enterprise" gives "Restora Enterprise".
        std::size_t separator = path.rfind(u'\\');
        if (separator == std::u16string_view::npos || separator + 1 >= path.size()) {
            continue;
        }
        m_mapFolders[kProductName] = std::u16string(path.substr(separator + 1));
        if (std::optional<std::u16string> version = ReadEditionString(*key, kVersion)) {
            m_mapFolders[kVersion] = *version;
        }
        // An edition without a readable install directory still reports one, as "Not available."
        m_mapFolders[kInstallDirectory] =
            ReadEditionString(*key, kInstallDirectory).value_or(u"Not available.");
    }
}

bool ReportAdmin::WriteSection() {
    if (!m_bReady) {
        return false;
    }
    Xml_Maker_StraightThrough& writer = *m_pWriter;
    // Each service with an entry gets its own group; only those whose image path has a folder
    // reach this callback, keyed by service name.
    WriteServiceGroups(writer, m_machine, m_hServiceManager.get(), kConsoleServices,
                       [this](std::u16string_view name, std::u16string folder) {
                           m_mapFolders[std::u16string(name)] = std::move(folder);
                       });
    // So this row is written whenever no service's image path yields a folder.
    if (m_mapFolders.empty()) {
        AddRow(writer, u"InstFolder-1", u"Administrative Services",
               u"There were no administrative services detected.");
    }

    // The service folders must go before the editions are read into the same map, or their names
    // would make it non-empty.
    m_mapFolders.clear();
    ReportConfigurationAdministrators();
    if (m_mapFolders.empty()) {
        AddRow(writer, u"InstFolder-2", u"Configuration Administrators",
               u"There were no configuration administrator installations detected.");
    } else {
        BeginTwoColumnGroup(writer, u"InstFolder-3", u"Configuration Administrators", u"Name",
                            u"Path");
        // Rows are numbered from 0 in the fixed order install directory, product name, version; a
        // missing version leaves only numbers 0 and 1.
        long long row = 0;
        for (std::u16string_view entry :
             {std::u16string_view(kInstallDirectory), std::u16string_view(kProductName),
              std::u16string_view(kVersion)}) {
            auto value = m_mapFolders.find(std::u16string(entry));
            if (value != m_mapFolders.end()) {
                AddRow(writer, NumberedName(u"InstFolder", row++), value->first, value->second);
            }
        }
        // Closes the group begun above.
        writer.StepUp();
    }
    // True whenever ready, even when both parts report that nothing was detected.
    return true;
}
