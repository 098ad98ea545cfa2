/*
 * Builds a Machine from a snapshot file rather than from a live system. OpenSnapshotMachine reads
 * the file within a size limit and hands its text to ParseSnapshotMachine. That function brings
 * the text to UTF-8, parses it, checks the top-level field names, and reads the facts and the wmi
 * section before the machine exists, since the machine is constructed with both. The remaining
 * sections then fill the machine's in-memory parts through its ToFill accessors. Any failure
 * returns null with `error` set, and the partly filled machine is dropped.
 */
#include "platform/snapshot/SnapshotMachine.h"

#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "platform/registry/MemoryRegistry.h"
#include "platform/snapshot/JsonFields.h"
#include "platform/snapshot/JsonText.h"
#include "platform/snapshot/SnapshotDevices.h"
#include "platform/snapshot/SnapshotRegistry.h"
#include "platform/snapshot/SnapshotServices.h"
#include "platform/snapshot/SnapshotSystem.h"
#include "platform/snapshot/SnapshotWmi.h"

namespace {

using snapshot::Json;

// A whole machine's snapshot takes a few megabytes; its parsed form takes many times the size
// of the file, so a file far beyond any snapshot is refused before it is read.
constexpr std::uintmax_t kSnapshotFileLimit = std::uintmax_t(64) << 20;

// The top level of the file, where the places of its fields begin.
const snapshot::JsonPath kTop;

// The top-level facts; each optional stays empty when its field is not read.
struct MachineFacts {
    std::optional<std::u16string> computerName;
    std::optional<std::uint64_t> totalPhysicalMemory;
    locale_facts::Language userLanguage = locale_facts::LanguageFromPosixName("");
};

// A Machine that answers every query from the parts the loader fills. The one SnapshotFiles object
// serves both Volumes and VersionResources, and IsWow64Process always answers false.
class SnapshotMachine : public Machine {
public:
    // comRuntime must not be null, since Com dereferences it; ParseSnapshotMachine passes only a
    // non-null runtime.
    SnapshotMachine(std::unique_ptr<ComRuntime> comRuntime, MachineFacts machineFacts)
        : com(std::move(comRuntime)), facts(std::move(machineFacts)) {}

    ComRuntime& Com() override { return *com; }
    Registry& GetRegistry() override { return registry; }
    Devices& GetDevices() override { return devices; }
    Services& GetServices() override { return services; }
    OperatingSystem& GetOperatingSystem() override { return system; }
    Volumes& GetVolumes() override { return files; }
    Drivers& GetDrivers() override { return drivers; }
    VersionResources& GetVersionResources() override { return files; }
    std::optional<std::u16string> ComputerDnsName() override { return facts.computerName; }
    std::optional<std::uint64_t> TotalPhysicalMemory() override {
        return facts.totalPhysicalMemory;
    }
    bool IsWow64Process() override { return false; }
    locale_facts::Language UserLanguage() override { return facts.userLanguage; }

    // Mutable access for the loader; the Get methods above return these same objects.
    MemoryRegistry& RegistryToFill() { return registry; }
    snapshot::SnapshotDevices& DevicesToFill() { return devices; }
    snapshot::SnapshotServices& ServicesToFill() { return services; }
    snapshot::SnapshotOperatingSystem& SystemToFill() { return system; }
    snapshot::SnapshotFiles& FilesToFill() { return files; }
    snapshot::SnapshotDrivers& DriversToFill() { return drivers; }

private:
    std::unique_ptr<ComRuntime> com;
    MemoryRegistry registry;
    snapshot::SnapshotDevices devices;
    snapshot::SnapshotServices services;
    snapshot::SnapshotOperatingSystem system;
    snapshot::SnapshotFiles files;
    snapshot::SnapshotDrivers drivers;
    MachineFacts facts;
};

// Each fact is read only when IsGiven accepts its field, so a fact left out keeps its default, and
// the first bad fact stops the read with `error` set. The memory bound is the largest uint64, so
// any value ReadUnsigned accepts is kept.
bool ReadFacts(const Json& document, MachineFacts& facts, std::string& error) {
    if (const Json* name = snapshot::FindField(document, "computerName"); snapshot::IsGiven(name)) {
        std::u16string text;
        if (!snapshot::ReadWideText(*name, kTop.Member("computerName"), text, error)) {
            return false;
        }
        facts.computerName = std::move(text);
    }
    if (const Json* memory = snapshot::FindField(document, "totalPhysicalMemory");
        snapshot::IsGiven(memory)) {
        std::uint64_t bytes = 0;
        if (!snapshot::ReadUnsigned(*memory, kTop.Member("totalPhysicalMemory"),
                                    std::numeric_limits<std::uint64_t>::max(), bytes, error)) {
            return false;
        }
        facts.totalPhysicalMemory = bytes;
    }
    if (const Json* language = snapshot::FindField(document, "userLanguage");
        snapshot::IsGiven(language)) {
        std::string posixName;
        if (!snapshot::ReadText(*language, kTop.Member("userLanguage"), posixName, error)) {
            return false;
        }
        facts.userLanguage = locale_facts::LanguageFromPosixName(posixName);
    }
    return true;
}

// What the maker sections read besides the registry.
bool ReadMakerSections(const Json& document, SnapshotMachine& machine, std::string& error) {
    // The system section fills both the operating system and the files part, and the files and
    // restoreDriver sections later write into that same files part, in this order. Sections tested
    // with IsGiven are skipped when IsGiven rejects them, whereas files and restoreDriver are
    // passed to their readers whenever the field exists.
    if (const Json* system = snapshot::FindField(document, "system");
        snapshot::IsGiven(system) &&
        !snapshot::ReadSystemSection(*system, kTop.Member("system"), machine.SystemToFill(),
                                     machine.FilesToFill(), error)) {
        return false;
    }
    if (const Json* files = snapshot::FindField(document, "files");
        files &&
        !snapshot::ReadFilesSection(*files, kTop.Member("files"), machine.FilesToFill(), error)) {
        return false;
    }
    if (const Json* services = snapshot::FindField(document, "services");
        snapshot::IsGiven(services) &&
        !snapshot::ReadServicesSection(*services, kTop.Member("services"), machine.ServicesToFill(),
                                       error)) {
        return false;
    }
    if (const Json* drivers = snapshot::FindField(document, "drivers");
        snapshot::IsGiven(drivers) &&
        !snapshot::ReadDriversSection(*drivers, kTop.Member("drivers"), machine.DriversToFill(),
                                      error)) {
        return false;
    }
    if (const Json* restore = snapshot::FindField(document, "restoreDriver");
        restore && !snapshot::ReadRestoreDriverSection(*restore, kTop.Member("restoreDriver"),
                                                       machine.FilesToFill(), error)) {
        return false;
    }
    return true;
}

}  // namespace

std::unique_ptr<Machine> ParseSnapshotMachine(std::string_view text, std::string& error,
                                              const std::function<bool()>& cancelled) {
    // Editors on Windows may save the file as UTF-16; the JSON reader takes UTF-8 only.
    std::string utf8;
    // utf8 is declared outside the if because `text` is left viewing it; when DecodeText gives
    // nothing the bytes are parsed as they are.
    if (std::optional<DecodedText> decoded = DecodeText(text);
        decoded && decoded->encoding != TextEncoding::Utf8) {
        utf8 = Utf16ToUtf8(decoded->text);
        text = utf8;
    }
    Json document;
    // ParseJsonText fills `error` itself: cancellation, invalid JSON, a repeated field or nesting
    // that is too deep.
    if (!snapshot::ParseJsonText(text, document, error, cancelled)) {
        return nullptr;
    }
    // The top level is checked against these twelve field names before any section is read.
    if (!snapshot::CheckObject(
            document, kTop,
            {"about", "computerName", "totalPhysicalMemory", "userLanguage", "wmi", "registry",
             "devices", "system", "files", "services", "drivers", "restoreDriver"},
            error)) {
        return nullptr;
    }
    // "about" is only checked to be a string; nothing else here reads it.
    if (const Json* about = snapshot::FindField(document, "about"); about && !about->is_string()) {
        snapshot::Fail(error, kTop.Member("about"), "expected a string");
        return nullptr;
    }
    MachineFacts facts;
    if (!ReadFacts(document, facts, error)) {
        return nullptr;
    }
    // ReadWmiSection is called even without a wmi field, with the null pointer FindField then
    // gives, so it decides what a missing section means; a null result means failure with `error`
    // set.
    std::unique_ptr<ComRuntime> com =
        snapshot::ReadWmiSection(snapshot::FindField(document, "wmi"), kTop.Member("wmi"), error);
    if (!com) {
        return nullptr;
    }
    auto machine = std::make_unique<SnapshotMachine>(std::move(com), std::move(facts));
    // Registry and devices are read whenever their fields are present, before the maker sections.
    if (const Json* registry = snapshot::FindField(document, "registry");
        registry && !snapshot::ReadRegistrySection(*registry, kTop.Member("registry"),
                                                   machine->RegistryToFill(), error)) {
        return nullptr;
    }
    if (const Json* devices = snapshot::FindField(document, "devices");
        devices && !snapshot::ReadDevicesSection(*devices, kTop.Member("devices"),
                                                 machine->DevicesToFill(), error)) {
        return nullptr;
    }
    if (!ReadMakerSections(document, *machine, error)) {
        return nullptr;
    }
    return machine;
}

std::unique_ptr<Machine> OpenSnapshotMachine(const std::string& path, std::string& error,
                                             const std::function<bool()>& cancelled) {
    std::error_code failure;
    // ReadFileBounded refuses a file over kSnapshotFileLimit, and ReadFailureText turns the
    // failure code into text that takes the limit into account.
    std::optional<std::string> text =
        file_access::ReadFileBounded(path, kSnapshotFileLimit, failure);
    if (!text) {
        error = "cannot read " + path + ": " +
                file_access::ReadFailureText(failure, kSnapshotFileLimit);
        return nullptr;
    }
    std::unique_ptr<Machine> machine = ParseSnapshotMachine(*text, error, cancelled);
    if (!machine) {
        // The file's path is put before a parse error so the message names which snapshot failed;
        // the read error above already includes it.
        error = path + ": " + error;
    }
    return machine;
}
