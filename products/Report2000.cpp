/*
 * Builds the Restora section of the report from the machine's services, registry, driver files and
 * volumes. The constructor opens the device sets and the service manager and lists the fixed
 * drives; only when all of that works is the object ready, and IsServiceInstalled, WriteSection
 * and DeviceIoControlSystemVolume do nothing without it. WriteSection then writes, in a fixed
 * order, the services and the folders they were installed to, the drivers found in the system
 * folder's drivers folder, the install folders, the filter drivers, Duravol, the logon component
 * and the volume states. ReportRestoraProducts wraps this section and the administration one in
 * numbered Restora elements.
 */
#include "products/Report2000.h"

#include <optional>
#include <utility>

#include "base/TextEncoding.h"
#include "base/TextFormat.h"
#include "collect/ReportVocabulary.h"
#include "platform/machine/Machine.h"
#include "products/ProductTable.h"
#include "products/RegistryApplications.h"
#include "products/RegistryLookups.h"
#include "products/ReportAdmin.h"
#include "products/RestoraServices.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

// Tried in this order by IsServiceInstalled, seeded as the keys of m_mapServices and handed to
// WriteServiceGroups.
constexpr std::u16string_view kServiceNames[] = {u"RS5Serv", u"RSServ", u"RsServEx"};
// Each name is a driver service whose file is expected at <system folder>\drivers\<name>.sys.
constexpr std::u16string_view kDriverNames[] = {u"PlatDrv", u"RestHi",  u"KpVault",
                                                u"RestLo",  u"Restdrv", u"ServRest"};

// Pairs a device class key with the caption its list of upper filters is written under; the
// position in kFilterClasses becomes the FilterClass number.
struct FilterClass {
    std::u16string_view key;
    std::u16string_view caption;
};
constexpr FilterClass kFilterClasses[] = {
    {u"SYSTEM\\CurrentControlSet\\Control\\Class\\{71A27CDD-812A-11D0-BEC7-08002BE2092F}",
     u"Volume Filters"},
    {u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96B-E325-11CE-BFC1-08002BE10318}",
     u"Keyboard Filters"},
    {u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96F-E325-11CE-BFC1-08002BE10318}",
     u"Mouse Filters"},
    {u"SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E967-E325-11CE-BFC1-08002BE10318}",
     u"Disk Filters"},
};

constexpr std::u16string_view kDuravolKeys[] = {
    u"SYSTEM\\CurrentControlSet\\Services\\Restdrv\\Parameters",
    u"SYSTEM\\CurrentControlSet\\Services\\ServRest\\Parameters",
    u"SYSTEM\\CurrentControlSet\\Services\\RestLo\\Parameters",
};
constexpr char16_t kLogonKey[] =
    u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify\\RsLogon";
constexpr char16_t kKeepVaultKey[] = u"System\\CurrentControlSet\\Services\\KpVault\\Parameters";

// The fixed buffers of the section: the system folder and KeepVault value names take 260
// characters with their terminator, DuravolPath 260 bytes. A longer text is not read.
constexpr std::size_t kPathCharacters = 260;
constexpr std::uint32_t kDuravolPathBytes = 260;
// A list of filter drivers is a few names; anything larger is not read.
constexpr std::uint32_t kFilterListBytes = 64 * 1024;
// Subkey names take at most 255 characters.
constexpr std::uint32_t kSubKeyNameCapacity = 256;
// Subkeys looked at per level, a bound against a registry that never ends.
constexpr std::uint32_t kMaxSubKeys = 65536;

// The bit of a drive letter in a drive-letter mask; none for a character that is no letter.
std::optional<std::uint32_t> DriveBit(char16_t letter) {
    // Lower-case letters are folded to upper case first, so 'c' and 'C' both give bit 2, the mask
    // 0x4, while a backslash or a digit gives none.
    if (letter >= u'a' && letter <= u'z') {
        letter = static_cast<char16_t>(letter - u'a' + u'A');
    }
    if (letter < u'A' || letter > u'Z') {
        return std::nullopt;
    }
    return std::uint32_t{1} << (letter - u'A');
}

}  // namespace

// Readiness needs both device sets, the service manager and both of the base's lists. Only then
// are the fixed drives listed into the second list, and a failed listing makes the object not
// ready as well.
Report2000::Report2000(Machine& machine, Xml_Maker_StraightThrough* writer)
    : Report(writer), m_machine(machine) {
    m_bVolumeSet = machine.GetDevices().OpenDeviceInterfaceSet(DeviceInterfaceClass::Volume);
    m_bDiskSet = machine.GetDevices().OpenDeviceInterfaceSet(DeviceInterfaceClass::Disk);
    if (machine.GetServices().OpenManager(win::GENERIC_READ, m_hServiceManager) !=
        win::ERROR_SUCCESS) {
        // Dropping the handle on a failed open turns that failure into the null test below.
        m_hServiceManager.reset();
    }
    for (std::u16string_view name : kServiceNames) {
        m_mapServices.emplace(name, std::u16string());
    }
    if (!m_bVolumeSet || !m_bDiskSet || !m_hServiceManager || !m_pFirstList || !m_pSecondList) {
        m_bReady = false;
    }
    if (m_bReady) {
        m_bReady = ListFixedDrives(machine.GetVolumes(), FixedDrives());
    }
    m_strFeatureName = u"KeepVault";
}

Report2000::~Report2000() = default;

// An object that is not ready answers no even when a service exists; otherwise the first of the
// three names whose entry gives a non-empty image path answers yes.
bool Report2000::IsServiceInstalled() {
    if (!m_bReady) {
        return false;
    }
    for (std::u16string_view name : kServiceNames) {
        std::u16string imagePath;
        bool marked = false;
        if (GetServiceInfo(name, imagePath, marked) && !imagePath.empty()) {
            return true;
        }
    }
    return false;
}

bool Report2000::GetServiceInfo(std::u16string_view name, std::u16string& imagePath,
                                bool& markedForDeletion) {
    return ::GetServiceInfo(m_machine, name, imagePath, markedForDeletion);
}

// True only when the driver's service opens, its file path is non-empty and the file exists; the
// service handle is only a test and closes on return. markedForDeletion is only ever set, never
// cleared, so the caller starts it at false.
bool Report2000::GetDriverInfo(std::u16string_view name, std::u16string_view filePath,
                               bool& markedForDeletion) {
    std::unique_ptr<ServiceHandle> service;
    if (!m_hServiceManager ||
        m_hServiceManager->OpenService(name, win::GENERIC_READ, service) != win::ERROR_SUCCESS ||
        filePath.empty() || !m_machine.GetVolumes().FileExists(filePath)) {
        return false;
    }
    if (IsMarkedForDeletion(m_machine, name)) {
        markedForDeletion = true;
    }
    return true;
}

void Report2000::ReportServiceStatus(std::u16string_view name) {
    ::ReportServiceStatus(*m_pWriter, m_hServiceManager.get(), name);
}

// An object that is not ready gives false. A missing system folder, or one of 260 characters or
// more, gives true with nothing written, not even the filters or volumes.
bool Report2000::WriteSection() {
    if (!m_bReady) {
        return false;
    }
    Xml_Maker_StraightThrough& writer = *m_pWriter;
    std::optional<std::u16string> systemDirectory =
        m_machine.GetOperatingSystem().GetSystemDirectory();
    if (!systemDirectory || systemDirectory->empty() ||
        systemDirectory->size() >= kPathCharacters) {
        return true;
    }
    for (std::u16string_view name : kDriverNames) {
        // A system folder "C:\Windows\System32" gives "C:\Windows\System32\drivers\RestHi.sys" for
        // RestHi.
        std::u16string path = *systemDirectory;
        AppendPathComponent(path, u"drivers");
        AppendPathComponent(path, std::u16string(name) + u".sys");
        m_mapDrivers[std::u16string(name)] = path;
    }

    // The callback collects each service's folder into InstallFolders, so this call must come
    // before the folder rows below read that list.
    WriteServiceGroups(writer, m_machine, m_hServiceManager.get(), kServiceNames,
                       [this](std::u16string_view, std::u16string folder) {
                           InstallFolders().push_back(std::move(folder));
                       });

    // found counts only drivers that exist, so their groups are numbered without gaps: with only
    // RestHi and RestLo present they become DriverName0 and DriverName1.
    std::size_t found = 0;
    for (std::u16string_view name : kDriverNames) {
        const std::u16string& path = m_mapDrivers[std::u16string(name)];
        bool marked = false;
        if (!GetDriverInfo(name, path, marked)) {
            continue;
        }
        BeginTwoColumnGroup(writer, NumberedName(u"DriverName", static_cast<long long>(found++)),
                            name);
        AddRow(writer, u"DriverPath", u"Driver Path", path);
        if (marked) {
            AddRow(writer, u"DeleteFlag", u"Driver Flag",
                   FillIn(u"The driver, %s, %s.", {name, u"is marked for deletion"}));
        }
        AddRow(writer, u"DriverVer", u"Driver Version", ProductVersionText(m_machine, path));
        writer.StepUp();
    }

    const std::vector<std::u16string>& folders = InstallFolders();
    // There are three shapes: no folder gives one row with a fixed text, one folder a single
    // InstFolder0 row, and several a group named after the count, so three folders give group
    // InstFolder3 holding InstFolder0 to InstFolder2.
    if (folders.empty()) {
        AddRow(writer, u"InstFolder0", u"Install Folder",
               u"There were no installation folders detected.");
    } else if (folders.size() == 1) {
        AddRow(writer, u"InstFolder0", u"Install Folder", folders.front());
    } else {
        BeginTwoColumnGroup(writer,
                            NumberedName(u"InstFolder", static_cast<long long>(folders.size())),
                            u"Install Folders");
        for (std::size_t i = 0; i < folders.size(); ++i) {
            AddRow(writer, NumberedName(u"InstFolder", static_cast<long long>(i)),
                   u"Install Folder", folders[i]);
        }
        writer.StepUp();
    }

    ReportFilterDrivers();
    ReportDuravol();
    ReportLogonDll(*systemDirectory);
    ReportVolumes();
    return true;
}

void Report2000::ReportFilterDrivers() {
    unsigned index = 0;
    for (const FilterClass& filterClass : kFilterClasses) {
        // index advances for every class, written or not, so a class without filters leaves a gap
        // and Keyboard Filters is always FilterClass1.
        ReportFilterClass(filterClass.key, filterClass.caption, index++);
    }
}

void Report2000::ReportFilterClass(std::u16string_view classKey, std::u16string_view caption,
                                   unsigned index) {
    std::unique_ptr<RegistryKey> key;
    if (RegOpenKeyBothViews(m_machine.GetRegistry(), RegistryRoot::LocalMachine, classKey,
                            win::KEY_READ, key) != win::ERROR_SUCCESS ||
        !key) {
        return;
    }
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
    // Only a REG_MULTI_SZ value of at least two bytes is listed; a missing or differently typed
    // value writes no element at all.
    if (key->QueryValue(u"UpperFilters", type, data, kFilterListBytes) != win::ERROR_SUCCESS ||
        type != win::REG_MULTI_SZ || data.size() < 2) {
        return;
    }
    Xml_Maker_StraightThrough& writer = *m_pWriter;
    writer.AddAttribute(vocab::Name, std::u16string(caption));
    writer.AddAttribute(vocab::Type, vocab::TypeListOneColumn);
    writer.AddAttribute(vocab::ValueCaption, u"Filter(s)");
    writer.AddElement(NumberedName(u"FilterClass", index));
    // StepDown nests the FilterName rows in the class element until the StepUp below. A list whose
    // first string is empty still writes the class element, with no rows.
    writer.StepDown();
    std::vector<std::u16string> filters =
        SplitMultiString(data.data(), static_cast<std::uint32_t>(data.size()));
    for (std::size_t i = 0; i < filters.size(); ++i) {
        writer.AddAttribute(vocab::Value, filters[i]);
        writer.AddElement(NumberedName(u"FilterName", static_cast<long long>(i)));
    }
    writer.StepUp();
}

void Report2000::ReportDuravol() {
    for (std::u16string_view path : kDuravolKeys) {
        std::unique_ptr<RegistryKey> key;
        if (RegOpenKeyBothViews(m_machine.GetRegistry(), RegistryRoot::LocalMachine, path,
                                win::KEY_READ, key) != win::ERROR_SUCCESS ||
            !key) {
            continue;
        }
        // Only the first key that exists is asked; a value too long for its buffer is missing.
        std::uint32_t type = win::REG_NONE;
        std::vector<std::uint8_t> data;
        if (key->QueryValue(u"DuravolPath", type, data, kDuravolPathBytes) == win::ERROR_SUCCESS) {
            std::u16string text = DecodeUtf16LEToNul(data);
            if (!text.empty()) {
                AddRow(*m_pWriter, u"DuravolSys", u"System File", text);
            }
        }
        return;
    }
}

// Nothing is written unless the RsLogon notify key opens in either view. Then the row gives the
// DLL's path if the file exists, or else a message naming both the path and the folder.
void Report2000::ReportLogonDll(std::u16string_view folder) {
    if (!RegKeyExists(m_machine.GetRegistry(), RegistryRoot::LocalMachine, kLogonKey)) {
        return;
    }
    std::u16string path(folder);
    AppendPathComponent(path, u"LogonDll.dll");
    if (m_machine.GetVolumes().FileExists(path)) {
        AddRow(*m_pWriter, u"LOGONDLL", u"LogonDll", path);
    } else {
        AddRow(*m_pWriter, u"LOGONDLL", u"LogonDll",
               FillIn(u"%s is installed but does not exist in %s.", {path, folder}));
    }
}

// One row is written per fixed drive, then a second group for the KeepVault containers.
// GetKeepVaultVolumes must run before that group, since it is what fills m_mapKeepVaults.
void Report2000::ReportVolumes() {
    const std::vector<std::u16string>& drives = FixedDrives();
    if (drives.empty()) {
        return;
    }
    Xml_Maker_StraightThrough& writer = *m_pWriter;
    BeginTwoColumnGroup(writer, u"Volumes", u"Lettered Volumes", u"Volume", u"State");
    std::uint32_t sealedMask = 0;
    bool sealedKnown = GetSealedDriveMask(sealedMask);
    std::uint32_t keepVaultMask = 0;
    bool keepVaultKnown = GetKeepVaultVolumes(keepVaultMask);
    for (std::size_t i = 0; i < drives.size(); ++i) {
        const std::u16string& drive = drives[i];
        // The bit comes from the drive's first character; a drive that does not start with a
        // letter gets 0 and so never matches either mask.
        std::uint32_t bit = drive.empty() ? 0 : DriveBit(drive.front()).value_or(0);
        // The state is Normal when the sealed mask is unknown, Sealed or Unsealed when it is
        // known, and KeepVault over either. Example: drive "D:\" has bit 0x8; a sealed mask of 0x8
        // gives Sealed, and a KeepVault mask also holding 0x8 turns it into KeepVault.
        std::u16string_view words = u"Normal";
        if (sealedKnown) {
            words = sealedMask != 0 && (sealedMask & bit) != 0 ? u"Sealed" : u"Unsealed";
        }
        if (keepVaultKnown && (keepVaultMask & bit) != 0) {
            words = u"KeepVault";
        }
        AddRow(writer, NumberedName(u"Volume", static_cast<long long>(i)), drive, words);
    }
    writer.StepUp();

    if (m_mapKeepVaults.empty()) {
        return;
    }
    BeginTwoColumnGroup(writer, u"KpVaults", u"KeepVault Volume(s)", u"Volume", u"Host and Size");
    for (const auto& [volume, container] : m_mapKeepVaults) {
        std::u16string text;
        // The size is given in whole mebibytes, rounded down: 3,221,225,472 bytes shifted right by
        // 20 give 3072. A container with no size gets the does-not-exist text.
        if (std::optional<std::uint64_t> size = m_machine.GetVolumes().FileSize(container)) {
            text = FillIn(u"File: %s, Size: %sMBs.",
                          {container, AsciiToUtf16(std::to_string(*size >> 20))});
        } else {
            text = FillIn(u"File: %s does not exist.", {container});
        }
        // Every row of this list bears the same name.
        AddRow(writer, u"Volume0", volume, text);
    }
    writer.StepUp();
}

// Only an answer of exactly four bytes counts. The bytes are read little-endian and matched
// against DriveBit, so 04 00 00 00 marks drive C.
bool Report2000::GetSealedDriveMask(std::uint32_t& mask) {
    std::vector<std::uint8_t> output;
    std::uint32_t bytes = 0;
    if (!DeviceIoControlSystemVolume(kRestoreSealedDrivesControl, {}, 4, output, bytes) ||
        bytes != 4 || output.size() != 4) {
        return false;
    }
    mask = static_cast<std::uint32_t>(output[0]) | static_cast<std::uint32_t>(output[1]) << 8 |
           static_cast<std::uint32_t>(output[2]) << 16 |
           static_cast<std::uint32_t>(output[3]) << 24;
    return true;
}

// Sends the control to the system folder's drive, then to C: when that fails or the folder has no
// drive letter; when the system drive is C:, a failure means C: is asked twice. bytes is set to
// the output's size, and lastError is not looked at.
bool Report2000::DeviceIoControlSystemVolume(std::uint32_t controlCode,
                                             const std::vector<std::uint8_t>& input,
                                             std::uint32_t outputCapacity,
                                             std::vector<std::uint8_t>& output,
                                             std::uint32_t& bytes) {
    if (!m_bReady) {
        return false;
    }
    Volumes& volumes = m_machine.GetVolumes();
    win::ErrorCode lastError = 0;
    std::optional<std::u16string> systemDirectory =
        m_machine.GetOperatingSystem().GetSystemDirectory();
    // Only a drive letter names a volume; a system folder elsewhere leaves the C: attempt.
    if (systemDirectory && !systemDirectory->empty() && DriveBit(systemDirectory->front())) {
        // A system folder "D:\Windows\System32" gives the device name \\.\D:.
        std::u16string device = u"\\\\.\\";
        device += systemDirectory->front();
        device += u':';
        if (volumes.DeviceIoControl(device, controlCode, input, outputCapacity, output,
                                    lastError)) {
            bytes = static_cast<std::uint32_t>(output.size());
            return true;
        }
    }
    if (volumes.DeviceIoControl(u"\\\\.\\C:", controlCode, input, outputCapacity, output,
                                lastError)) {
        bytes = static_cast<std::uint32_t>(output.size());
        return true;
    }
    return false;
}

// Walks Parameters\<first>\<second>: each second-level key names a volume, and each value name
// under it is taken as that volume's container path, with the last one winning. Example: key E:
// holding a value named C:\kv\e.vlt maps E: to that path and adds 0x10 to the mask. Returns true
// whenever Parameters opens, even if nothing is found; mask is only added to, so the caller starts
// it at zero.
bool Report2000::GetKeepVaultVolumes(std::uint32_t& mask) {
    std::unique_ptr<RegistryKey> parameters;
    if (RegOpenKeyBothViews(m_machine.GetRegistry(), RegistryRoot::LocalMachine, kKeepVaultKey,
                            win::KEY_READ, parameters) != win::ERROR_SUCCESS ||
        !parameters) {
        return false;
    }
    std::u16string firstName;
    for (std::uint32_t first = 0; first < kMaxSubKeys; ++first) {
        win::LSTATUS result = parameters->EnumKey(first, firstName, kSubKeyNameCapacity);
        // ERROR_MORE_DATA still goes on to an open attempt; any other error, including the end of
        // the subkeys, ends this level.
        if (result != win::ERROR_SUCCESS && result != win::ERROR_MORE_DATA) {
            break;
        }
        std::unique_ptr<RegistryKey> firstKey;
        if (parameters->OpenSubKey(firstName, win::KEY_READ, firstKey) != win::ERROR_SUCCESS ||
            !firstKey) {
            continue;
        }
        std::u16string secondName;
        for (std::uint32_t second = 0; second < kMaxSubKeys; ++second) {
            result = firstKey->EnumKey(second, secondName, kSubKeyNameCapacity);
            if (result != win::ERROR_SUCCESS && result != win::ERROR_MORE_DATA) {
                break;
            }
            std::unique_ptr<RegistryKey> secondKey;
            RegistryKeyInfo info;
            if (firstKey->OpenSubKey(secondName, win::KEY_READ, secondKey) != win::ERROR_SUCCESS ||
                !secondKey || secondKey->QueryInfo(info) != win::ERROR_SUCCESS) {
                continue;
            }
            // The data cap is the key's longest value as QueryInfo reported it; only the value
            // names are used.
            for (std::uint32_t value = 0; value < info.values; ++value) {
                std::u16string valueName;
                std::uint32_t type = win::REG_NONE;
                std::vector<std::uint8_t> data;
                // A name of 260 characters or more does not fit its buffer and is passed over.
                if (secondKey->EnumValue(value, valueName, kPathCharacters, type, data,
                                         info.maxValueDataLength) != win::ERROR_SUCCESS ||
                    valueName.empty()) {
                    continue;
                }
                m_mapKeepVaults[secondName] = valueName;
                if (!secondName.empty()) {
                    mask |= DriveBit(secondName.front()).value_or(0);
                }
            }
        }
    }
    return true;
}

// Restora's section is written only on an NT platform of major version 5 or later, and only when a
// service is installed; the administration section follows on any version. index advances only
// after Restora's element, so the administration element is Restora1 after it and Restora0 when it
// stands alone.
void ReportRestoraProducts(Machine& machine, Xml_Maker_StraightThrough& writer) {
    unsigned index = 0;
    OsVersionInfo version;
    if (machine.GetOperatingSystem().GetVersionEx(version) &&
        version.platformId == win::VER_PLATFORM_WIN32_NT && version.majorVersion >= 5) {
        // restora lives only in this block, so its service manager is released before the
        // administration object is built.
        Report2000 restora(machine, &writer);
        if (restora.IsServiceInstalled()) {
            writer.AddAttribute(vocab::Name, u"Veltrona Restora");
            writer.AddAttribute(vocab::ItemCaption, u"Item");
            writer.AddAttribute(vocab::ValueCaption, u"Value");
            writer.AddElement(NumberedName(u"Restora", index++));
            writer.StepDown();
            restora.WriteSection();
            writer.StepUp();
        }
    }

    ReportAdmin admin(machine, &writer);
    if (admin.IsAdminInstalled()) {
        writer.AddAttribute(vocab::Name, u"Veltrona Restora Administration");
        writer.AddAttribute(vocab::ItemCaption, u"Item");
        writer.AddAttribute(vocab::ValueCaption, u"Value");
        if (admin.IsServiceFound() && admin.IsInstallDirectoryFound()) {
            writer.AddAttribute(vocab::EmptyTable, vocab::True);
        }
        writer.AddElement(NumberedName(u"Restora", index));
        writer.StepDown();
        admin.WriteSection();
        writer.StepUp();
    }
}
