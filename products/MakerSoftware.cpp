/*
 * Writes the report's class for this maker's installed software. ReportVeltronaSoftware opens the
 * class element, steps down, calls the Report functions in a fixed order and steps back up. Each
 * product function below, apart from ReportQuorvane, first checks the registry (product codes,
 * edition flags, or a key plus a file). If the product is absent, it returns false having written
 * nothing. Otherwise it opens a product group, adds rows and closes the group with StepUp. Most
 * rows are left out when their lookup finds nothing, and yes-or-no rows show "?" for no.
 * IsAnyVeltronaProductInstalled runs the same checks but always answers true.
 */
#include "products/MakerSoftware.h"

#include <cstdint>
#include <iterator>
#include <optional>
#include <string>

#include "base/TextEncoding.h"
#include "base/TextFormat.h"
#include "collect/ReportVocabulary.h"
#include "platform/machine/Machine.h"
#include "platform/version/BuildVersion.h"
#include "platform/version/VersionResource.h"
#include "products/ProductCodes.h"
#include "products/ProductTable.h"
#include "products/RegistryLookups.h"
#include "products/Report2000.h"
#include "products/ServiceLookups.h"
#include "report/Xml_Maker_StraightThrough.h"

namespace {

constexpr RegistryRoot HKLM = RegistryRoot::LocalMachine;

// Read by ParlanceFolder, ReportParlance and GetClassroomChannels. The InstallFolder, Installed,
// Channel and group-channel values all live under this key.
constexpr char16_t kParlanceKey[] = u"SOFTWARE\\Parlance";
// Finding any one of these in the install folder is enough. Kiosk_Go.exe is also the file the
// version is read from.
constexpr std::u16string_view kParlancePrograms[] = {u"Kiosk_Go.exe", u"Learner.exe", u"Tutor.exe"};
constexpr char16_t kRosterCommandKey[] = u"RosterDoc\\shell\\open\\command";
constexpr char16_t kSleepwiseInputKey[] = u"SYSTEM\\CurrentControlSet\\Services\\SwInput";
constexpr char16_t kVideoDriverKey[] = u"SYSTEM\\CurrentControlSet\\Services\\vgaecho";
// Two uninstall entries; ReportHubdesk takes either one as the database being installed.
constexpr std::u16string_view kSqlExpressKeys[] = {
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    u"{028ED9C4-25EE-4DEE-9CF4-91034BC89B18}",
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    u"{2AFFFDD7-ED85-4A90-8C52-5DA9EBDC9B8F}",
};
constexpr char16_t kZenAgentService[] = u"Restora Plugin for ZENworks Agent";

// Runwarden's filter drivers, in the order they are looked for.
constexpr std::u16string_view kRunwardenDrivers[] = {u"RwKeys", u"RwPoint", u"RwSieve"};
// EnumDeviceDrivers' table: 1024 addresses.
constexpr std::uint32_t kDriverTableBytes = 8192;
// Capacity passed to GetDeviceDriverBaseName for each driver's name.
constexpr std::uint32_t kDriverNameCapacity = 1024;
// The numbered service names tried are the driver name plus 0 through 99.
constexpr int kNumberedServices = 100;

std::u16string RunningWords(bool running) {
    return running ? u"Running" : u"Stopped";
}

// Widened from std::to_string, so negative numbers keep their minus sign.
std::u16string Decimal(long long number) {
    return AsciiToUtf16(std::to_string(number));
}

// The rows every product shares, each left out when its lookup finds nothing.
template <typename Codes>
void VersionRow(Registry& registry, Xml_Maker_StraightThrough& writer, const Codes& codes) {
    // Codes is a ProductCodeList or a ProductEditionFlags, as the callers pass; the two row
    // helpers below take the same form.
    std::u16string text;
    if (GetProductDisplayVersion(registry, codes, text)) {
        AddRow(writer, u"Version", u"Version", text);
    }
}

template <typename Codes>
void InstallDirRow(Registry& registry, Xml_Maker_StraightThrough& writer, const Codes& codes) {
    std::u16string text;
    if (GetProductInstallLocation(registry, codes, text)) {
        AddRow(writer, u"InstallDir", u"Install directory", text);
    }
}

template <typename Codes>
void LastModifiedRow(Registry& registry, Xml_Maker_StraightThrough& writer, const Codes& codes) {
    std::u16string text;
    if (GetProductInstallDate(registry, codes, text)) {
        AddRow(writer, u"LastModified", u"Last modified", text);
    }
}

// A failed detection shows "?" rather than No, like the other yes-or-no rows here.
void DotNetRow(Machine& machine, Xml_Maker_StraightThrough& writer) {
    AddRow(writer, u"DotNet", u"Is .NET installed?",
           IsDotNetInstalled(machine.GetRegistry()) ? u"Yes" : u"?");
}

// The enum value, the group's element name and its caption for one load-in.
struct LoadInProduct {
    MakerProduct product;
    std::u16string_view group;
    std::u16string_view caption;
};

LoadInProduct LoadInOf(LoadIn loadIn) {
    switch (loadIn) {
        case LoadIn::Runwarden:
            return {MakerProduct::RunwardenLoadIn, u"RWLoadIn", u"Veltrona Runwarden Loadin"};
        case LoadIn::Sleepwise:
            return {MakerProduct::SleepwiseLoadIn, u"SleepwiseLoadIn",
                    u"Veltrona Sleepwise Loadin"};
        case LoadIn::Gatekind:
            // Breaking out lets the final return also serve any value outside the listed cases.
            break;
    }
    return {MakerProduct::GatekindLoadIn, u"GatekindLoadIn", u"Veltrona Gatekind Loadin"};
}

// Parlance's install folder when the product is there: its key names a folder that holds one
// of its programs.
std::optional<std::u16string> ParlanceFolder(Machine& machine) {
    Registry& registry = machine.GetRegistry();
    std::u16string folder;
    // The key must exist and hold InstallFolder; a missing value stops here rather than checking
    // an empty folder.
    if (!RegKeyExists(registry, HKLM, kParlanceKey) ||
        !RegReadString(registry, HKLM, kParlanceKey, u"InstallFolder", folder)) {
        return std::nullopt;
    }
    for (std::u16string_view program : kParlancePrograms) {
        // A fresh copy each time, so one program's name is not appended after another's.
        std::u16string path = folder;
        AppendPathComponent(path, program);
        if (machine.GetVolumes().FileExists(path)) {
            return folder;
        }
    }
    return std::nullopt;
}

}  // namespace

bool ReportQuorvane(Xml_Maker_StraightThrough& writer, std::u16string_view programPath) {
    BeginProductGroup(writer, u"Quorvane", u"Veltrona Quorvane");
    // Joins the scanner's own build constants with dots: 5, 2, 0 and 117 give 5.2.0.117.
    AddRow(writer, u"Version", u"Version",
           Decimal(kBuildVersionMajor) + u'.' + Decimal(kBuildVersionMinor) + u'.' +
               Decimal(kBuildVersionHotfix) + u'.' + Decimal(kBuildVersionBuild));
    AddRow(writer, u"InstallDir", u"File Path", programPath);
    writer.StepUp();
    // Nothing is checked first, so this group is always written and the result is always true.
    return true;
}

std::u16string RosterCommandFolder(std::u16string_view command) {
    std::size_t separator = command.rfind(u'\\');
    if (separator == std::u16string_view::npos) {
        return std::u16string(command);
    }
    // A backslash in the first two characters leaves no folder to take.
    if (separator < 1) {
        return {};
    }
    // Skips the first character and stops before the last backslash. For "C:\App\roster.exe" "%1",
    // the last backslash is at index 7, so substr(1, 6) gives C:\App.
    return std::u16string(command.substr(1, separator - 1));
}

bool ReportLoadIn(Machine& machine, Xml_Maker_StraightThrough& writer, LoadIn loadIn) {
    Registry& registry = machine.GetRegistry();
    LoadInProduct product = LoadInOf(loadIn);
    ProductCodeList codes = ProductCodesOf(product.product);
    // An uninstalled load-in writes nothing, so there is no group for the caller to close.
    if (!IsProductInstalled(registry, codes)) {
        return false;
    }
    BeginProductGroup(writer, product.group, product.caption);
    VersionRow(registry, writer, codes);
    if (loadIn == LoadIn::Runwarden) {
        std::u16string command;
        // Reads the value named by the empty string under the open-command key. Its folder stands
        // in for the install directory, and an empty folder writes no row.
        if (RegReadString(registry, RegistryRoot::ClassesRoot, kRosterCommandKey, u"", command)) {
            std::u16string folder = RosterCommandFolder(command);
            if (!folder.empty()) {
                AddRow(writer, u"InstallDir", u"Install directory", folder);
            }
        }
    } else {
        InstallDirRow(registry, writer, codes);
    }
    LastModifiedRow(registry, writer, codes);
    writer.StepUp();
    return true;
}

// Fills result with a Name, Path and Status pair, in that order, for each watched driver found
// loaded. Returns true only if at least one was found; ReportRunwarden relies on that order.
bool GetLoadedDriverStatus(Machine& machine,
                           std::vector<std::pair<std::u16string, std::u16string>>& result) {
    std::optional<std::u16string> systemDirectory =
        machine.GetOperatingSystem().GetSystemDirectory();
    // Without the system directory no driver path can be built, so nothing is enumerated.
    if (!systemDirectory) {
        return false;
    }
    std::vector<std::uint64_t> addresses;
    std::uint32_t needed = 0;
    Drivers& drivers = machine.GetDrivers();
    // A needed size at or above the table size counts as failure; a list that may be cut off is
    // not used.
    if (!drivers.EnumDeviceDrivers(addresses, kDriverTableBytes, needed) ||
        needed >= kDriverTableBytes) {
        return false;
    }
    Services& services = machine.GetServices();
    // One flag per watched driver, so a driver matched by several loaded modules is reported only
    // once.
    bool reported[std::size(kRunwardenDrivers)] = {};
    bool any = false;
    for (std::uint64_t address : addresses) {
        std::optional<std::u16string> baseName =
            drivers.GetDeviceDriverBaseName(address, kDriverNameCapacity);
        if (!baseName) {
            continue;
        }
        for (std::size_t i = 0; i < std::size(kRunwardenDrivers); ++i) {
            std::u16string_view driver = kRunwardenDrivers[i];
            // A case-sensitive substring match on the base name: RwKeys.sys contains RwKeys.
            if (reported[i] || baseName->find(driver) == std::u16string::npos) {
                continue;
            }
            std::u16string name(driver);
            bool running = IsServiceRunning(services, name);
            // The keyboard and mouse filters may run under a numbered service.
            if (!running && driver != u"RwSieve") {
                // Stops at the first numbered service found running, and that name is the one
                // reported.
                for (int number = 0; number < kNumberedServices && !running; ++number) {
                    name = std::u16string(driver) + Decimal(number);
                    running = IsServiceRunning(services, name);
                }
            }
            // The path is built from the watched name under the system directory's drivers folder,
            // not taken from the module found. RwKeys gives ...\drivers\RwKeys.sys.
            std::u16string path = *systemDirectory;
            AppendPathComponent(path, u"drivers");
            AppendPathComponent(path, std::u16string(driver) + u".sys");
            result.emplace_back(u"Name", name);
            result.emplace_back(u"Path", path);
            result.emplace_back(
                u"Status",
                FillIn(running ? u"Driver %s is running" : u"Driver %s is not running", {name}));
            reported[i] = true;
            any = true;
        }
    }
    return any;
}

bool ReportRunwarden(Machine& machine, Xml_Maker_StraightThrough& writer) {
    Registry& registry = machine.GetRegistry();
    ProductCodeList codes = ProductCodesOf(MakerProduct::Runwarden);
    if (!IsProductInstalled(registry, codes)) {
        return false;
    }
    BeginProductGroup(writer, u"RW", u"Veltrona Runwarden");
    VersionRow(registry, writer, codes);
    InstallDirRow(registry, writer, codes);
    LastModifiedRow(registry, writer, codes);
    AddRow(writer, u"StatusOfService", u"Status of service",
           FillIn(IsServiceRunning(machine.GetServices(), u"RwCore") ? u"Service %s is running"
                                                                     : u"Service %s is not running",
                  {u"RwCore"}));
    std::vector<std::pair<std::u16string, std::u16string>> drivers;
    if (GetLoadedDriverStatus(machine, drivers)) {
        long long index = 0;
        // Rows arrive in Name, Path, Status triples. Name opens a two-column group numbered from
        // index 0, and Status closes it with StepUp, so GetLoadedDriverStatus must keep that
        // order.
        for (const auto& [key, text] : drivers) {
            if (key == u"Name") {
                BeginTwoColumnGroup(writer, NumberedName(u"ServiceName", index++), text);
            } else if (key == u"Path") {
                AddRow(writer, u"ServicePath", u"Driver Path", text);
            } else if (key == u"Status") {
                AddRow(writer, u"StatusOfService", u"Driver Status", text);
                writer.StepUp();
            }
        }
    }
    // Closes the product group opened by BeginProductGroup.
    writer.StepUp();
    return true;
}

bool ReportSleepwise(Machine& machine, Xml_Maker_StraightThrough& writer) {
    Registry& registry = machine.GetRegistry();
    ProductEditionFlags editions(ProductCodesOf(MakerProduct::Sleepwise));
    // When DetectEdition answers false, nothing is written.
    if (!DetectEdition(registry, editions)) {
        return false;
    }
    BeginProductGroup(writer, u"Sleepwise", u"Veltrona Sleepwise");
    VersionRow(registry, writer, editions);
    LastModifiedRow(registry, writer, editions);
    std::u16string driver;
    // The DisplayName is used both as the row's text and as the service name queried. Both rows
    // are left out when it cannot be read.
    if (RegReadString(registry, HKLM, kSleepwiseInputKey, u"DisplayName", driver)) {
        AddRow(writer, u"DriverName", u"Driver name", driver);
        AddRow(writer, u"DriverStatus", u"Driver status",
               RunningWords(IsServiceRunning(machine.GetServices(), driver)));
    }
    writer.StepUp();
    return true;
}

std::u16string GetClassroomChannels(Registry& registry) {
    std::uint32_t useGroupChannels = 0;
    // When UseGroupChannels reads nonzero, the multi-string is returned as read, or empty if that
    // read fails.
    if (RegReadDword(registry, HKLM, kParlanceKey, u"UseGroupChannels", useGroupChannels) &&
        useGroupChannels != 0) {
        std::u16string channels;
        RegReadMultiString(registry, HKLM, kParlanceKey, u"GroupChannels", channels);
        return channels;
    }
    std::uint32_t channel = 0;
    RegReadDword(registry, HKLM, kParlanceKey, u"Channel", channel);
    // Otherwise the Channel number is used, 0 when missing. It is shown signed, so 4294967295
    // appears as -1.
    return Decimal(static_cast<std::int32_t>(channel));
}

bool ReportParlance(Machine& machine, Xml_Maker_StraightThrough& writer) {
    std::optional<std::u16string> folder = ParlanceFolder(machine);
    if (!folder) {
        return false;
    }
    Registry& registry = machine.GetRegistry();
    BeginProductGroup(writer, u"Parlance", u"Veltrona Parlance");
    std::u16string kiosk = *folder;
    AppendPathComponent(kiosk, u"Kiosk_Go.exe");
    // The version comes from Kiosk_Go.exe even when another program confirmed the folder; no row
    // is written if it has none.
    if (std::optional<std::u16string> version =
            GetFileFixedVersion(machine.GetVersionResources(), kiosk)) {
        AddRow(writer, u"Version", u"Version", *version);
    }
    AddRow(writer, u"InstallDir", u"Install directory", *folder);
    std::u16string installed;
    // A failed read leaves installed empty, so neither marker is found and the client type is
    // NotAvailable.
    RegReadString(registry, HKLM, kParlanceKey, u"Installed", installed);
    bool teacher = installed.find(u"TEACHER") != std::u16string::npos;
    if (teacher) {
        AddRow(writer, u"DriverName", u"Driver name", u"vgaecho");
        AddRow(writer, u"DriverStatus", u"Driver status",
               RunningWords(IsServiceRunning(machine.GetServices(), u"vgaecho")));
    }
    std::u16string_view client = vocab::NotAvailable;
    // STUDENT is tested first, so a value containing both markers reports Student while the
    // teacher's driver rows are still written.
    if (installed.find(u"STUDENT") != std::u16string::npos) {
        client = u"Student";
    } else if (teacher) {
        client = u"Teacher";
    }
    AddRow(writer, u"TypeOfClient", u"Type of client", client);
    AddRow(writer, u"ChannelNumbers", u"Channel numbers", GetClassroomChannels(registry));
    AddRow(writer, u"VideoDriverInstalled", u"Video driver installed",
           RegKeyExists(registry, HKLM, kVideoDriverKey) ? u"Yes" : u"?");
    writer.StepUp();
    return true;
}

bool ReportGatekind(Machine& machine, Xml_Maker_StraightThrough& writer) {
    Registry& registry = machine.GetRegistry();
    ProductEditionFlags editions(ProductCodesOf(MakerProduct::Gatekind));
    if (!DetectEdition(registry, editions)) {
        return false;
    }
    BeginProductGroup(writer, u"Gatekind", u"Veltrona Gatekind");
    VersionRow(registry, writer, editions);
    InstallDirRow(registry, writer, editions);
    LastModifiedRow(registry, writer, editions);
    // The service row is written whether or not the service is running.
    AddRow(writer, u"StatusOfService", u"Status of service",
           RunningWords(IsServiceRunning(machine.GetServices(), u"Gatekind Engine")));
    writer.StepUp();
    return true;
}

bool ReportHubdesk(Machine& machine, Xml_Maker_StraightThrough& writer) {
    Registry& registry = machine.GetRegistry();
    ProductCodeList codes = ProductCodesOf(MakerProduct::Hubdesk);
    if (!IsProductInstalled(registry, codes)) {
        return false;
    }
    BeginProductGroup(writer, u"VeltronaHubdesk", u"Veltrona Hubdesk");
    VersionRow(registry, writer, codes);
    LastModifiedRow(registry, writer, codes);
    // Last modified comes before the install directory here, unlike in ReportRunwarden and
    // ReportGatekind.
    InstallDirRow(registry, writer, codes);
    DotNetRow(machine, writer);
    bool sql = false;
    // Stops at the first key found.
    for (std::u16string_view key : kSqlExpressKeys) {
        if (RegKeyExists(registry, HKLM, key)) {
            sql = true;
            break;
        }
    }
    AddRow(writer, u"SQL", u"Is SQL express installed?", sql ? u"Yes" : u"?");
    writer.StepUp();
    return true;
}

bool ReportHubdeskAgent(Machine& machine, Xml_Maker_StraightThrough& writer) {
    Registry& registry = machine.GetRegistry();
    ProductCodeList codes = ProductCodesOf(MakerProduct::HubdeskAgent);
    if (!IsProductInstalled(registry, codes)) {
        return false;
    }
    BeginProductGroup(writer, u"VeltronaHubdeskAgent", u"Veltrona Hubdesk Agent");
    VersionRow(registry, writer, codes);
    InstallDirRow(registry, writer, codes);
    DotNetRow(machine, writer);
    writer.StepUp();
    return true;
}

bool ReportNovellPlugins(Machine& machine, Xml_Maker_StraightThrough& writer) {
    Registry& registry = machine.GetRegistry();
    ProductEditionFlags editions(ProductCodesOf(MakerProduct::NovellPlugins));
    if (!DetectEdition(registry, editions)) {
        return false;
    }
    // The first edition flag picks the workstation-agent caption and its two service rows; no
    // flags at all counts as the plain edition.
    bool workstationAgent = !editions.flags.empty() && editions.flags.front() != 0;
    BeginProductGroup(writer, u"NovelPlugin",
                      workstationAgent
                          ? u"Veltrona Restora Snap-in for Novell ConsoleOne Workstation Agent"
                          : u"Veltrona Restora Snap-in for Novell ConsoleOne");
    VersionRow(registry, writer, editions);
    InstallDirRow(registry, writer, editions);
    LastModifiedRow(registry, writer, editions);
    if (workstationAgent) {
        AddRow(writer, u"ServiceName", u"Service Name", kZenAgentService);
        // The status sentence names kZenAgentService but reports the state of a different service
        // name, giving for example "The service, X, Running."
        AddRow(writer, u"StatusOfService", u"Status of service",
               FillIn(u"The service, %s, %s.",
                      {kZenAgentService, RunningWords(IsServiceRunning(
                                             machine.GetServices(), u"Veltrona Restora Agent"))}));
    }
    writer.StepUp();
    return true;
}

bool IsAnyVeltronaProductInstalled(Machine& machine) {
    Registry& registry = machine.GetRegistry();
    // Both lambdas rebuild the codes on each call; the || chain stops at the first product found.
    auto listed = [&](MakerProduct product) {
        return IsProductInstalled(registry, ProductCodesOf(product));
    };
    auto edition = [&](MakerProduct product) {
        ProductEditionFlags editions(ProductCodesOf(product));
        return DetectEdition(registry, editions);
    };
    // The program itself is always there, so the answer is yes whatever the others say.
    return listed(MakerProduct::RunwardenLoadIn) || listed(MakerProduct::SleepwiseLoadIn) ||
           listed(MakerProduct::GatekindLoadIn) || edition(MakerProduct::Sleepwise) ||
           ParlanceFolder(machine).has_value() || listed(MakerProduct::Runwarden) ||
           edition(MakerProduct::NovellPlugins) || listed(MakerProduct::HubdeskAgent) ||
           listed(MakerProduct::Hubdesk) || edition(MakerProduct::Gatekind) || true;
}

void ReportVeltronaSoftware(Machine& machine, Xml_Maker_StraightThrough& writer,
                            std::u16string_view programPath) {
    // Opens the class element and steps into it; the StepUp at the end returns to the enclosing
    // level.
    writer.AddAttribute(vocab::ClassName, vocab::ClassMakerSoftware);
    writer.AddElement(vocab::Class);
    writer.StepDown();
    // Groups are written in this fixed order and every return value is ignored, since an absent
    // product writes nothing.
    ReportQuorvane(writer, programPath);
    ReportLoadIn(machine, writer, LoadIn::Runwarden);
    ReportLoadIn(machine, writer, LoadIn::Sleepwise);
    ReportLoadIn(machine, writer, LoadIn::Gatekind);
    ReportRestoraProducts(machine, writer);
    ReportRunwarden(machine, writer);
    ReportSleepwise(machine, writer);
    ReportParlance(machine, writer);
    ReportGatekind(machine, writer);
    ReportHubdesk(machine, writer);
    ReportHubdeskAgent(machine, writer);
    ReportNovellPlugins(machine, writer);
    writer.StepUp();
}
