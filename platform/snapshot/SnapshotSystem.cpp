/*
 * Backs a scan's operating-system, file and driver queries with data read from a snapshot. The
 * Read...Section functions fill SnapshotOperatingSystem (version, system directory, environment),
 * SnapshotFiles (drives, files, implied folders and the restore driver's answer) and
 * SnapshotDrivers (loaded driver names), and the query methods only look these up. File paths and
 * environment names are stored and searched in folded form, so lookups ignore ASCII case and, for
 * paths, slash direction. Several fields take null to make the matching query fail, and a field
 * left out keeps what the object already held.
 */
#include "platform/snapshot/SnapshotSystem.h"

#include <limits>
#include <system_error>

#include "base/NumberText.h"
#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "platform/snapshot/SnapshotCodes.h"
#include "platform/system/EnvironmentStrings.h"

namespace snapshot {

bool SnapshotOperatingSystem::GetVersionEx(OsVersionInfo& info) {
    // With no version, as after "version": null, the call fails and info is untouched.
    if (!version) {
        return false;
    }
    info = *version;
    return true;
}

std::optional<std::u16string> SnapshotOperatingSystem::GetSystemDirectory() {
    // Empty when no system directory is held, e.g. after "systemDirectory": null.
    return systemDirectory;
}

std::optional<std::u16string> SnapshotOperatingSystem::ExpandEnvironmentStrings(
    std::u16string_view text) {
    // Variables are looked up by their folded name, matching how ReadEnvironment stored them. A
    // name with no entry is handed back to ExpandEnvironmentReferences as nullopt.
    return ExpandEnvironmentReferences(
        text, [this](std::u16string_view name) -> std::optional<std::u16string> {
            auto found = environment.find(FoldAsciiCase(name));
            if (found == environment.end()) {
                return std::nullopt;
            }
            return found->second;
        });
}

// Example: "C:/Windows/" becomes "C:\Windows" with ASCII case folded. A bare drive, "C:" or "C:\",
// keeps one backslash so that both name the drive's root. A path made only of slashes folds to
// empty.
std::u16string FoldFilePath(std::u16string_view path) {
    std::u16string folded = FoldAsciiCase(path);
    for (char16_t& c : folded) {
        c = c == u'/' ? u'\\' : c;
    }
    while (!folded.empty() && folded.back() == u'\\') {
        folded.pop_back();
    }
    if (folded.size() == 2 && folded[1] == u':') {
        folded += u'\\';
    }
    return folded;
}

bool SnapshotFiles::GetLogicalDriveStrings(std::vector<std::u16string>& roots) {
    // Fails when no drive list is held. Otherwise roots is replaced by the roots as written in the
    // snapshot, in listing order and not folded.
    if (!drives) {
        return false;
    }
    roots.clear();
    for (const SnapshotDrive& drive : *drives) {
        roots.push_back(drive.root);
    }
    return true;
}

std::uint32_t SnapshotFiles::GetDriveType(std::u16string_view root) {
    if (drives) {
        std::u16string folded = FoldFilePath(root);
        for (const SnapshotDrive& drive : *drives) {
            // Both sides are folded, so "c:" and "C:/" find a drive listed as "C:\". An unknown
            // root, or no drive list at all, gives DRIVE_NO_ROOT_DIR.
            if (FoldFilePath(drive.root) == folded) {
                return drive.type;
            }
        }
    }
    return win::DRIVE_NO_ROOT_DIR;
}

bool SnapshotFiles::FileExists(std::u16string_view path) {
    std::u16string folded = FoldFilePath(path);
    // Folders implied by listed files count as existing too.
    return files.count(folded) != 0 || folders.count(folded) != 0;
}

std::optional<std::uint64_t> SnapshotFiles::FileSize(std::u16string_view path) {
    // Only listed files have a size; a folder gives nullopt.
    auto found = files.find(FoldFilePath(path));
    if (found == files.end()) {
        return std::nullopt;
    }
    return found->second.size;
}

namespace {

// \\.\C: and the like: the volume devices the restore driver sits on.
bool IsVolumeDevicePath(std::u16string_view path) {
    return path.size() == 6 && path.substr(0, 4) == u"\\\\.\\" &&
           FoldAsciiLetter(path[4]) >= u'a' && FoldAsciiLetter(path[4]) <= u'z' && path[5] == u':';
}

}  // namespace

bool SnapshotFiles::DeviceIoControl(std::u16string_view devicePath, std::uint32_t controlCode,
                                    const std::vector<std::uint8_t>&, std::uint32_t outputCapacity,
                                    std::vector<std::uint8_t>& output, win::ErrorCode& lastError) {
    // output is cleared first so that every failure returns it empty; the input buffer is never
    // read.
    output.clear();
    if (!IsVolumeDevicePath(devicePath)) {
        lastError = win::ERROR_FILE_NOT_FOUND;
        return false;
    }
    // Without the driver the volume's own stack knows no such code.
    if (!restoreDriverAnswer || controlCode != kRestoreSealedDrivesControl) {
        lastError = win::ERROR_NOT_SUPPORTED;
        return false;
    }
    // The whole answer must fit. A 16-byte answer with outputCapacity 8 fails with
    // ERROR_INSUFFICIENT_BUFFER rather than being cut.
    if (restoreDriverAnswer->size() > outputCapacity) {
        lastError = win::ERROR_INSUFFICIENT_BUFFER;
        return false;
    }
    // The same answer is given for every volume device path.
    output = *restoreDriverAnswer;
    lastError = win::ERROR_SUCCESS;
    return true;
}

std::optional<VersionResource> SnapshotFiles::GetFileVersionInfo(std::u16string_view filePath) {
    auto found = files.find(FoldFilePath(filePath));
    if (found == files.end()) {
        return std::nullopt;
    }
    return found->second.version;
}

bool SnapshotDrivers::EnumDeviceDrivers(std::vector<std::uint64_t>& addresses,
                                        std::uint32_t capacityBytes, std::uint32_t& neededBytes) {
    if (!loaded) {
        return false;
    }
    // Computed in 64 bits and clamped, so a huge list reports the 32-bit maximum instead of
    // wrapping around.
    std::uint64_t needed = std::uint64_t(loaded->size()) * kDriverAddressBytes;
    neededBytes = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(needed, std::numeric_limits<std::uint32_t>::max()));
    addresses.clear();
    // Only whole addresses fit. With five drivers and room for three, addresses 1 to 3 come back,
    // neededBytes still covers all five, and the call succeeds.
    std::size_t room = capacityBytes / kDriverAddressBytes;
    // Stand-in addresses: the position in the list, from 1 so that none is null.
    for (std::size_t index = 0; index < loaded->size() && index < room; ++index) {
        addresses.push_back(index + 1);
    }
    return true;
}

std::optional<std::u16string> SnapshotDrivers::GetDeviceDriverBaseName(std::uint64_t address,
                                                                       std::uint32_t capacity) {
    // address is the 1-based position that EnumDeviceDrivers handed out, so 0, or anything past
    // the list, gives nullopt.
    if (!loaded || address == 0 || address > loaded->size() || capacity == 0) {
        return std::nullopt;
    }
    // capacity counts a terminator, so the name is cut to capacity - 1 characters; capacity 4
    // turns "ntfs.sys" into "ntf".
    return (*loaded)[address - 1].substr(0, capacity - 1);
}

namespace {

struct DriveTypeName {
    std::string_view name;
    std::uint32_t type;
};

// ReadDrive matches these names exactly, case included.
constexpr DriveTypeName kDriveTypes[] = {
    {"unknown", win::DRIVE_UNKNOWN},     {"noRootDir", win::DRIVE_NO_ROOT_DIR},
    {"removable", win::DRIVE_REMOVABLE}, {"fixed", win::DRIVE_FIXED},
    {"remote", win::DRIVE_REMOTE},       {"cdrom", win::DRIVE_CDROM},
    {"ramdisk", win::DRIVE_RAMDISK},
};

bool ReadVersion(const Json& value, const JsonPath& path, OsVersionInfo& version,
                 std::string& error) {
    if (!CheckObject(value, path, {"platformId", "major", "minor", "build", "csdVersion"}, error)) {
        return false;
    }
    // Each entry refers to a field of version, so the loop below writes straight into that field.
    struct Number {
        std::string_view field;
        std::uint32_t& target;
    };
    // Fields left out keep these defaults: the NT platform, version 10.0, build 0 and no CSD text.
    version = OsVersionInfo{win::VER_PLATFORM_WIN32_NT, 10, 0, 0, {}};
    for (const Number& number :
         {Number{"platformId", version.platformId}, Number{"major", version.majorVersion},
          Number{"minor", version.minorVersion}, Number{"build", version.buildNumber}}) {
        if (const Json* field = FindField(value, number.field); IsGiven(field)) {
            std::uint64_t read = 0;
            if (!ReadUnsigned(*field, path.Member(number.field),
                              std::numeric_limits<std::uint32_t>::max(), read, error)) {
                return false;
            }
            // ReadUnsigned capped the number at 32 bits, so the cast keeps it whole.
            number.target = static_cast<std::uint32_t>(read);
        }
    }
    if (const Json* csd = FindField(value, "csdVersion"); IsGiven(csd)) {
        // csdVersion is read last, and its result is the function's result.
        return ReadWideText(*csd, path.Member("csdVersion"), version.csdVersion, error);
    }
    return true;
}

bool ReadEnvironment(const Json& value, const JsonPath& path,
                     std::unordered_map<std::u16string, std::u16string>& environment,
                     std::string& error) {
    if (!value.is_object()) {
        return Fail(error, path, "expected an object of variables and their values");
    }
    for (const auto& [name, text] : value.items()) {
        JsonPath place = path.Member(name);
        // The conversion can fail; both a failed conversion and an empty name are refused.
        std::optional<std::u16string> wideName = Utf8ToUtf16(name);
        std::u16string wideValue;
        if (!wideName || wideName->empty()) {
            return Fail(error, place, "a variable needs a name");
        }
        if (!ReadWideText(text, place, wideValue, error)) {
            return false;
        }
        // Names are folded before they are stored. So "Path" after "PATH" is a duplicate, and so
        // is any name already in environment from before.
        if (!environment.try_emplace(FoldAsciiCase(*wideName), std::move(wideValue)).second) {
            return Fail(error, place,
                        "the variable is given twice (names are compared without regard to "
                        "case)");
        }
    }
    return true;
}

bool ReadDrive(const Json& value, const JsonPath& path, SnapshotDrive& drive, std::string& error) {
    if (!CheckObject(value, path, {"root", "type"}, error)) {
        return false;
    }
    const Json* root = RequireField(value, path, "root", error);
    if (!root || !ReadWideText(*root, path.Member("root"), drive.root, error)) {
        return false;
    }
    // The root is only checked for being empty; lookups compare it later through FoldFilePath.
    if (drive.root.empty()) {
        return Fail(error, path.Member("root"), "a drive needs a root such as \"C:\\\\\"");
    }
    const Json* type = RequireField(value, path, "type", error);
    if (!type) {
        return false;
    }
    // type must be one of the exact names in kDriveTypes; other text, or a value that is not a
    // string, gets the same error.
    for (const DriveTypeName& entry : kDriveTypes) {
        if (type->is_string() && type->get_ref<const std::string&>() == entry.name) {
            drive.type = entry.type;
            return true;
        }
    }
    return Fail(error, path.Member("type"),
                "expected \"unknown\", \"noRootDir\", \"removable\", \"fixed\", \"remote\", "
                "\"cdrom\" or \"ramdisk\"");
}

// Eight hex digits: a language and a code page, "040904B0".
bool ReadTranslation(const Json& value, const JsonPath& path, std::uint32_t& translation,
                     std::string& error) {
    const std::string* text = value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
    // Exactly eight characters, parsed in base 16: "040904B0" gives 0x040904B0.
    if (text && text->size() == 8 && ParseNumber(*text, translation, 16)) {
        return true;
    }
    return Fail(error, path,
                "expected a language and code page as eight hex digits, e.g. \"040904B0\"");
}

// "7.0.1.2345": four numbers of 0 to 65535.
bool ReadFixedVersion(const Json& value, const JsonPath& path, FixedFileVersion& fixed,
                      std::string& error) {
    std::string text;
    if (!ReadText(value, path, text, error)) {
        return false;
    }
    std::uint32_t parts[4] = {0, 0, 0, 0};
    std::string_view rest = text;
    bool read = true;
    // Parses number, dot, number and so on. Once read turns false the loop ends, so "7.0.1" fails
    // at the missing fourth dot.
    for (int part = 0; part < 4 && read; ++part) {
        if (part > 0) {
            read = rest.starts_with('.');
            rest.remove_prefix(read ? 1 : 0);
        }
        std::optional<std::uint32_t> number = read ? TakeNumber<std::uint32_t>(rest) : std::nullopt;
        // A part above 0xFFFF fails, as in "70000.0.0.0". parts[part] becomes 0 on a failure but
        // is not used after one.
        read = number && *number <= 0xFFFF;
        parts[part] = number.value_or(0);
    }
    // Leftover text is refused, such as the ".3" left from "7.0.1.2.3".
    if (!read || !rest.empty()) {
        return Fail(error, path, "expected four numbers of 0 to 65535, e.g. \"7.0.1.2345\"");
    }
    // Packs two parts into each 32-bit word: "7.0.1.2345" gives 0x00070000 and 0x00010929.
    fixed.productVersionMS = parts[0] << 16 | parts[1];
    fixed.productVersionLS = parts[2] << 16 | parts[3];
    // The file version gets the same numbers as the product version.
    fixed.fileVersionMS = fixed.productVersionMS;
    fixed.fileVersionLS = fixed.productVersionLS;
    return true;
}

bool ReadStringBlock(const Json& value, const JsonPath& path,
                     std::map<std::u16string, std::u16string>& strings, std::string& error) {
    if (!value.is_object()) {
        return Fail(error, path, "expected an object of strings by name");
    }
    for (const auto& [name, text] : value.items()) {
        std::u16string wideValue;
        if (!ReadWideText(text, path.Member(name), wideValue, error)) {
            return false;
        }
        strings[Utf8ToUtf16(name).value_or(u"")] = std::move(wideValue);
    }
    return true;
}

bool ReadVersionResource(const Json& value, const JsonPath& path, VersionResource& resource,
                         std::string& error) {
    if (!CheckObject(value, path, {"translations", "strings", "fixed"}, error)) {
        return false;
    }
    if (const Json* translations = FindField(value, "translations"); IsGiven(translations)) {
        JsonPath listPath = path.Member("translations");
        if (!CheckArray(*translations, listPath, error)) {
            return false;
        }
        for (std::size_t index = 0; index < translations->size(); ++index) {
            std::uint32_t translation = 0;
            if (!ReadTranslation((*translations)[index], listPath.Element(index), translation,
                                 error)) {
                return false;
            }
            // Translations keep their order from the file.
            resource.translations.push_back(translation);
        }
    }
    if (const Json* strings = FindField(value, "strings"); IsGiven(strings)) {
        JsonPath blocksPath = path.Member("strings");
        if (!strings->is_object()) {
            return Fail(error, blocksPath, "expected an object of string blocks by name");
        }
        for (const auto& [blockName, block] : strings->items()) {
            JsonPath blockPath = blocksPath.Member(blockName);
            std::uint32_t ignored = 0;
            // Block names must have the translation form too, but the parsed number is discarded.
            // The block is kept under its name as written, case included, and its strings are
            // added to any block of that name.
            if (!ReadTranslation(Json(blockName), blockPath, ignored, error) ||
                !ReadStringBlock(block, blockPath, resource.strings[AsciiToUtf16(blockName)],
                                 error)) {
                return false;
            }
        }
    }
    if (const Json* fixed = FindField(value, "fixed"); IsGiven(fixed)) {
        FixedFileVersion version;
        if (!ReadFixedVersion(*fixed, path.Member("fixed"), version, error)) {
            return false;
        }
        // resource.fixed is set only when "fixed" is given; otherwise it keeps its default.
        resource.fixed = version;
    }
    return true;
}

bool ReadFile(const Json& value, const JsonPath& path, SnapshotFiles& files, std::string& error) {
    if (!CheckObject(value, path, {"path", "size", "version"}, error)) {
        return false;
    }
    std::u16string filePath;
    const Json* pathField = RequireField(value, path, "path", error);
    if (!pathField || !ReadWideText(*pathField, path.Member("path"), filePath, error)) {
        return false;
    }
    // The folded path is the key for every lookup; a path such as "\" alone folds to empty and is
    // refused.
    std::u16string folded = FoldFilePath(filePath);
    if (folded.empty()) {
        return Fail(error, path.Member("path"), "a file needs a path");
    }
    SnapshotFile file;
    if (const Json* size = FindField(value, "size");
        IsGiven(size) &&
        !ReadUnsigned(*size, path.Member("size"), std::numeric_limits<std::uint64_t>::max(),
                      file.size, error)) {
        return false;
    }
    if (const Json* version = FindField(value, "version"); IsGiven(version)) {
        VersionResource resource;
        if (!ReadVersionResource(*version, path.Member("version"), resource, error)) {
            return false;
        }
        file.version = std::move(resource);
    }
    // Every folder on the way exists too; a drive's root keeps its backslash.
    for (std::size_t separator = folded.find(u'\\'); separator != std::u16string::npos;
         separator = folded.find(u'\\', separator + 1)) {
        // For "C:\Windows\x.dll" this adds the folded "C:\" and "C:\Windows". FoldFilePath turns
        // the bare prefix "C:" back into the drive's root.
        files.folders.insert(FoldFilePath(folded.substr(0, separator)));
    }
    // A path listed twice, in any case or slash style, is refused; by then the folders above were
    // already added.
    if (!files.files.try_emplace(folded, std::move(file)).second) {
        return Fail(error, path.Member("path"),
                    "the file is listed twice (paths are compared without regard to case)");
    }
    return true;
}

}  // namespace

bool ReadSystemSection(const Json& section, const JsonPath& path, SnapshotOperatingSystem& system,
                       SnapshotFiles& files, std::string& error) {
    if (!CheckObject(section, path, {"version", "systemDirectory", "environment", "drives"},
                     error)) {
        return false;
    }
    // Left out, the version stays as it was; null removes it, so GetVersionEx then fails.
    if (const Json* version = FindField(section, "version")) {
        if (version->is_null()) {
            system.version.reset();
        } else {
            OsVersionInfo info;
            if (!ReadVersion(*version, path.Member("version"), info, error)) {
                return false;
            }
            system.version = info;
        }
    }
    // Left out, the directory stays as it was; null removes it, so GetSystemDirectory returns
    // nothing.
    if (const Json* folder = FindField(section, "systemDirectory")) {
        if (folder->is_null()) {
            system.systemDirectory.reset();
        } else {
            std::u16string text;
            if (!ReadWideText(*folder, path.Member("systemDirectory"), text, error)) {
                return false;
            }
            system.systemDirectory = std::move(text);
        }
    }
    if (const Json* environment = FindField(section, "environment");
        IsGiven(environment) &&
        !ReadEnvironment(*environment, path.Member("environment"), system.environment, error)) {
        return false;
    }
    if (const Json* drives = FindField(section, "drives")) {
        if (drives->is_null()) {
            // null removes the drive list so that GetLogicalDriveStrings fails. "drives" is the
            // section's last field, so returning here skips nothing.
            files.drives.reset();
            return true;
        }
        JsonPath listPath = path.Member("drives");
        if (!CheckArray(*drives, listPath, error)) {
            return false;
        }
        for (std::size_t index = 0; index < drives->size(); ++index) {
            SnapshotDrive drive;
            if (!ReadDrive((*drives)[index], listPath.Element(index), drive, error)) {
                return false;
            }
            // Drives are appended after any already listed, in file order.
            files.drives->push_back(std::move(drive));
        }
    }
    return true;
}

bool ReadFilesSection(const Json& section, const JsonPath& path, SnapshotFiles& files,
                      std::string& error) {
    // null means no files, and files is left as it was.
    if (section.is_null()) {
        return true;
    }
    if (!CheckArray(section, path, error)) {
        return false;
    }
    for (std::size_t index = 0; index < section.size(); ++index) {
        // The first bad entry stops reading; files read before it stay in files.
        if (!ReadFile(section[index], path.Element(index), files, error)) {
            return false;
        }
    }
    return true;
}

bool ReadRestoreDriverSection(const Json& section, const JsonPath& path, SnapshotFiles& files,
                              std::string& error) {
    // null leaves restoreDriverAnswer unchanged.
    if (section.is_null()) {
        return true;
    }
    if (!CheckObject(section, path, {"answer"}, error)) {
        return false;
    }
    const Json* answer = RequireField(section, path, "answer", error);
    std::vector<std::uint8_t> bytes;
    if (!answer || !ReadHexBytes(*answer, path.Member("answer"), bytes, error)) {
        return false;
    }
    // From now on, DeviceIoControl returns these bytes for the restore control on any volume
    // device path.
    files.restoreDriverAnswer = std::move(bytes);
    return true;
}

bool ReadDriversSection(const Json& section, const JsonPath& path, SnapshotDrivers& drivers,
                        std::string& error) {
    if (!CheckObject(section, path, {"loaded"}, error)) {
        return false;
    }
    const Json* loaded = FindField(section, "loaded");
    // With no "loaded" field the current list stays; null below removes it, so EnumDeviceDrivers
    // fails.
    if (!loaded) {
        return true;
    }
    if (loaded->is_null()) {
        drivers.loaded.reset();
        return true;
    }
    JsonPath listPath = path.Member("loaded");
    if (!CheckArray(*loaded, listPath, error)) {
        return false;
    }
    for (std::size_t index = 0; index < loaded->size(); ++index) {
        std::u16string name;
        if (!ReadWideText((*loaded)[index], listPath.Element(index), name, error)) {
            return false;
        }
        // Names are appended in file order, and their positions become the addresses that
        // EnumDeviceDrivers reports.
        drivers.loaded->push_back(std::move(name));
    }
    return true;
}

}  // namespace snapshot
