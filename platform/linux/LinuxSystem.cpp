/*
 * Implements the Linux OperatingSystem, Drivers and file-facing Volumes and VersionResources. The
 * version comes from uname's release numbers plus os-release's PRETTY_NAME. Environment references
 * resolve against a snapshot of variables, with a case-insensitive fallback. Drivers are
 * /proc/modules names addressed by their 1-based position. Files resolve absolute paths through
 * SystemFiles and have their PE version resources read through bounded preads.
 */
#include "platform/linux/LinuxSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "platform/linux/parsers/OsReleaseParser.h"
#include "platform/linux/parsers/PeVersionParser.h"
#include "platform/linux/parsers/ProcModulesParser.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/system/EnvironmentStrings.h"

// The process environment array, read by ProcessEnvironment.
extern char** environ;

namespace {

// Up to three dot-separated numbers at the start of a kernel release.
void ReleaseNumbers(std::string_view release, std::uint32_t (&numbers)[3]) {
    // Trace of "6.1.0-37-amd64": it reads 6, then 1, then 0, and stops at '-', giving {6,1,0}.
    // "5.15" fills {5,15} and leaves the third number untouched.
    std::size_t at = 0;
    for (std::uint32_t& number : numbers) {
        std::size_t start = at;
        std::uint64_t value = 0;
        while (at < release.size() && release[at] >= '0' && release[at] <= '9' &&
               value <= std::numeric_limits<std::uint32_t>::max()) {
            value = value * 10 + static_cast<std::uint64_t>(release[at] - '0');
            ++at;
        }
        // An empty run (as in "6..1") or an oversized one ends parsing, leaving this number and
        // the later ones at the caller's zeros.
        if (at == start || value > std::numeric_limits<std::uint32_t>::max()) {
            return;
        }
        number = static_cast<std::uint32_t>(value);
        if (at >= release.size() || release[at] != '.') {
            return;
        }
        ++at;
    }
}

class LinuxOperatingSystem final : public OperatingSystem {
public:
    LinuxOperatingSystem(SystemFiles systemFiles, std::vector<std::string> variables)
        : files(std::move(systemFiles)), environment(std::move(variables)) {}

    bool GetVersionEx(OsVersionInfo& version) override {
        std::optional<std::string> release = files.Calls().KernelRelease();
        if (!release) {
            return false;
        }
        std::uint32_t numbers[3] = {0, 0, 0};
        ReleaseNumbers(*release, numbers);
        version = OsVersionInfo{OsVersionInfo::kNotWindows, numbers[0], numbers[1], numbers[2], {}};
        // /etc is tried before /usr/lib. The first readable file wins even without PRETTY_NAME,
        // leaving empty text, and text that is not valid UTF-8 also becomes empty.
        for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
            if (std::optional<std::string> text = files.ReadText(path)) {
                version.csdVersion =
                    Utf8ToUtf16(FindOsReleaseValue(*text, "PRETTY_NAME").value_or(""))
                        .value_or(u"");
                break;
            }
        }
        return true;
    }

    // Linux has no system folder, so none is reported.
    std::optional<std::u16string> GetSystemDirectory() override { return std::nullopt; }

    std::optional<std::u16string> ExpandEnvironmentStrings(std::u16string_view text) override {
        return ExpandEnvironmentReferences(
            text, [this](std::u16string_view name) -> std::optional<std::u16string> {
                // Linux names are told apart by case; Windows finds them without regard to it,
                // so the exact name wins and any other spelling serves otherwise.
                std::optional<std::u16string> loose;
                // Each reference scans the whole snapshot; entries without '=' and names that are
                // not valid UTF-8 are skipped.
                for (const std::string& variable : environment) {
                    std::size_t equals = variable.find('=');
                    if (equals == std::string::npos) {
                        continue;
                    }
                    std::optional<std::u16string> variableName =
                        Utf8ToUtf16(std::string_view(variable).substr(0, equals));
                    if (!variableName || !EqualsIgnoringAsciiCase(*variableName, name)) {
                        continue;
                    }
                    std::optional<std::u16string> value =
                        Utf8ToUtf16(std::string_view(variable).substr(equals + 1));
                    // With "Path=a" before "PATH=b", asking for PATH returns "b" as the exact
                    // match, while asking for "path" returns "a", the first loose match. An exact
                    // match whose value is not valid UTF-8 returns none.
                    if (*variableName == name) {
                        return value;
                    }
                    if (!loose) {
                        loose = value;
                    }
                }
                return loose;
            });
    }

private:
    SystemFiles files;
    std::vector<std::string> environment;
};

// Reads parts of a regular file through one descriptor, each read bounded by what it asks.
class FileParts {
public:
    explicit FileParts(const std::string& path)
        : file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        struct stat status {};
        if (file && fstat(file.Get(), &status) == 0 && S_ISREG(status.st_mode)) {
            size = static_cast<std::uint64_t>(status.st_size);
        } else {
            file.Reset();
        }
    }

    std::optional<std::string> Read(std::uint64_t offset, std::uint32_t count) const {
        // `offset > size` is tested first so `size - offset` cannot underflow. With size 100,
        // offset 90 and count 20, only 10 bytes remain, so the read gives none.
        if (!file || offset > size || size - offset < count) {
            return std::nullopt;
        }
        std::string bytes(count, '\0');
        std::size_t done = 0;
        // pread may return fewer bytes, so the loop continues from where it stopped. A zero return
        // (the file shrank) or an error fails the whole read.
        while (done < count) {
            ssize_t got = pread(file.Get(), bytes.data() + done, count - done,
                                static_cast<off_t>(offset + done));
            if (got <= 0) {
                return std::nullopt;
            }
            done += static_cast<std::size_t>(got);
        }
        return bytes;
    }

private:
    FileDescriptor file;
    std::uint64_t size = 0;
};

class LinuxDrivers final : public Drivers {
public:
    explicit LinuxDrivers(SystemFiles systemFiles) : files(std::move(systemFiles)) {}

    bool EnumDeviceDrivers(std::vector<std::uint64_t>& addresses, std::uint32_t capacityBytes,
                           std::uint32_t& neededBytes) override {
        std::optional<std::string> text = files.ReadText("/proc/modules");
        if (!text) {
            return false;
        }
        // The names are kept for GetDeviceDriverBaseName, which can only resolve addresses after
        // this call; each call replaces them.
        names = ParseProcModules(*text);
        // The product is taken in 64 bits and clamped, so a huge list cannot wrap the 32-bit byte
        // count.
        std::uint64_t needed = std::uint64_t(names.size()) * kDriverAddressBytes;
        neededBytes = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(needed, std::numeric_limits<std::uint32_t>::max()));
        addresses.clear();
        // The kernel shows load addresses to privileged readers only; the position in the
        // list, from 1, stands in for them.
        for (std::size_t index = 0;
             index < names.size() && index < capacityBytes / kDriverAddressBytes; ++index) {
            addresses.push_back(index + 1);
        }
        return true;
    }

    std::optional<std::u16string> GetDeviceDriverBaseName(std::uint64_t address,
                                                          std::uint32_t capacity) override {
        // Addresses are positions from 1, so 0 and anything past the list are rejected. `capacity`
        // counts a terminator: "snd_hda_intel" with capacity 4 returns "snd".
        if (address == 0 || address > names.size() || capacity == 0) {
            return std::nullopt;
        }
        return AsciiToUtf16(names[address - 1]).substr(0, capacity - 1);
    }

private:
    SystemFiles files;
    std::vector<std::string> names;
};

}  // namespace

std::unique_ptr<OperatingSystem> MakeLinuxOperatingSystem(SystemFiles files,
                                                          std::vector<std::string> environment) {
    return std::make_unique<LinuxOperatingSystem>(std::move(files), std::move(environment));
}

std::vector<std::string> ProcessEnvironment() {
    std::vector<std::string> variables;
    // Copies the variables present at call time; later changes to the environment are not seen.
    for (char** variable = environ; variable && *variable; ++variable) {
        variables.emplace_back(*variable);
    }
    return variables;
}

bool LinuxFiles::GetLogicalDriveStrings(std::vector<std::u16string>& roots) {
    // No drive letters exist, so the list is empty but the call succeeds.
    roots.clear();
    return true;
}

std::uint32_t LinuxFiles::GetDriveType(std::u16string_view) {
    // Every root is reported as having no root directory.
    return win::DRIVE_NO_ROOT_DIR;
}

std::optional<std::string> LinuxFiles::Local(std::u16string_view path) const {
    // Only absolute POSIX paths are mapped. A path with a NUL is rejected, because c_str would cut
    // it short.
    if (path.empty() || path.front() != u'/' || path.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return files.Resolve(Utf16ToUtf8(path));
}

bool LinuxFiles::FileExists(std::u16string_view path) {
    std::optional<std::string> local = Local(path);
    struct stat status {};
    // stat follows symbolic links, and any file type counts as existing.
    return local && stat(local->c_str(), &status) == 0;
}

std::optional<std::uint64_t> LinuxFiles::FileSize(std::u16string_view path) {
    std::optional<std::string> local = Local(path);
    struct stat status {};
    // Only regular files report a size; folders and devices give none.
    if (!local || stat(local->c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(status.st_size);
}

bool LinuxFiles::DeviceIoControl(std::u16string_view, std::uint32_t,
                                 const std::vector<std::uint8_t>&, std::uint32_t,
                                 std::vector<std::uint8_t>& output, win::ErrorCode& lastError) {
    // No volume device of that name: Linux has no drive letters, and no restore driver.
    output.clear();
    // Every device path fails with file-not-found, whatever the control code.
    lastError = win::ERROR_FILE_NOT_FOUND;
    return false;
}

std::optional<VersionResource> LinuxFiles::GetFileVersionInfo(std::u16string_view filePath) {
    std::optional<std::string> local = Local(filePath);
    if (!local) {
        return std::nullopt;
    }
    // For a path that is not a regular file, every read through `parts` returns none.
    FileParts parts(*local);
    return ReadPeVersionResource(
        [&parts](std::uint64_t offset, std::uint32_t size) { return parts.Read(offset, size); });
}

std::unique_ptr<Drivers> MakeLinuxDrivers(SystemFiles files) {
    return std::make_unique<LinuxDrivers>(std::move(files));
}
