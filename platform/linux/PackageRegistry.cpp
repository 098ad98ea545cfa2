#include "platform/linux/PackageRegistry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/linux/DescriptorLines.h"
#include "platform/linux/parsers/DpkgStatusParser.h"
#include "platform/posix/FileDescriptor.h"

namespace {

constexpr char16_t kNativeUninstall[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char16_t k32BitUninstall[] =
    u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kStatusFile[] = "/var/lib/dpkg/status";
constexpr char kInfoFolder[] = "/var/lib/dpkg/info/";

// Where an installed package's paragraph lies in the status file, and what names its key.
struct Paragraph {
    std::uint64_t offset = 0;
    std::size_t length = 0;
    std::string name;
    std::string architecture;
    std::optional<std::string> installDate;  // YYYYMMDD
};

// No paragraph of the database comes near this; the first part of a longer one is kept.
constexpr std::size_t kParagraphLimit = 1024 * 1024;

std::string NativeArchitecture(const std::vector<Paragraph>& installed) {
    for (const Paragraph& package : installed) {
        if (package.name == "dpkg") {
            return package.architecture;
        }
    }
    return {};
}

bool BelongsToNativeView(const Paragraph& package, const std::string& nativeArchitecture) {
    return nativeArchitecture.empty() || package.architecture.empty() ||
           package.architecture == "all" || package.architecture == nativeArchitecture;
}

// The local date the package's file list was last written, which is when it was installed or
// last upgraded; none when the list cannot be found. The lists are looked up in the open info
// folder: a thousand packages would otherwise walk the folder's whole path a thousand times.
std::optional<std::string> InstallDate(int infoFolder, const DpkgPackage& package) {
    if (infoFolder < 0) {
        return std::nullopt;
    }
    std::string plain = package.name + ".list";
    std::string qualified = package.name + ":" + package.architecture + ".list";
    // Packages that can be installed for several architectures at once keep one list per
    // architecture; look there first.
    const std::string* candidates[] = {&plain, &qualified};
    if (package.multiArch == "same") {
        std::swap(candidates[0], candidates[1]);
    }
    for (const std::string* candidate : candidates) {
        struct stat info {};
        if (fstatat(infoFolder, candidate->c_str(), &info, 0) != 0) {
            continue;
        }
        std::tm local{};
        if (!localtime_r(&info.st_mtime, &local)) {
            return std::nullopt;
        }
        char text[40];
        std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday);
        return std::string(text);
    }
    return std::nullopt;
}

// The status file, kept open while the registry lives, read a window at a time: the keys are
// opened in file order, so each window serves many paragraphs in a row.
class StatusFile {
public:
    explicit StatusFile(FileDescriptor opened) : descriptor(std::move(opened)) {}

    // The bytes at `offset`; empty when they cannot be read.
    std::string_view Read(std::uint64_t offset, std::size_t length) {
        if (offset < windowStart || offset + length > windowStart + window.size()) {
            window.resize(std::max(length, kWindowSize));
            ssize_t got = ReadAt(offset);
            window.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
            windowStart = offset;
            if (window.size() < length) {
                return {};
            }
        }
        return std::string_view(window).substr(offset - windowStart, length);
    }

private:
    static constexpr std::size_t kWindowSize = 64 * 1024;

    ssize_t ReadAt(std::uint64_t offset) {
        std::size_t done = 0;
        while (done < window.size()) {
            ssize_t got = pread(descriptor.Get(), window.data() + done, window.size() - done,
                                static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return -1;
            }
            if (got == 0) {
                break;
            }
            done += static_cast<std::size_t>(got);
        }
        return static_cast<ssize_t>(done);
    }

    FileDescriptor descriptor;
    std::string window;
    std::uint64_t windowStart = 0;
};

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Reads the status file line by line, a bounded piece at a time, and hands each paragraph that
// names a package to `found`, with where it lies; false when the file cannot be read. Only the
// field lines are kept for the parser: the lines that continue a field (descriptions, lists of
// files) are most of the file, and none of them is read here.
template <typename Found>
bool ReadParagraphs(int descriptor, Found&& found) {
    std::string fields;
    std::uint64_t paragraphStart = 0;
    std::uint64_t paragraphLength = 0;
    auto endParagraph = [&] {
        if (paragraphLength > 0) {
            std::vector<DpkgPackage> packages = ParseDpkgStatus(fields);
            if (!packages.empty()) {
                found(paragraphStart, static_cast<std::size_t>(paragraphLength), packages.front());
            }
        }
        fields.clear();
        paragraphLength = 0;
    };
    auto onLine = [&](std::string_view line, std::uint64_t lineStart, bool tooLong, bool ended) {
        if (!tooLong && IsBlankLine(line)) {
            endParagraph();
            return;
        }
        if (paragraphLength == 0) {
            paragraphStart = lineStart;
        }
        // A paragraph is a few hundred bytes; one past the limit keeps its first part.
        if (!tooLong && paragraphLength + line.size() + 1 <= kParagraphLimit &&
            paragraphStart + paragraphLength == lineStart) {
            paragraphLength += line.size() + (ended ? 1 : 0);
            if (!line.starts_with(' ') && !line.starts_with('\t')) {
                fields += line;
                fields += '\n';
            }
        }
    };
    if (!ReadDescriptorLines(descriptor, kParagraphLimit, UINT64_MAX, onLine)) {
        return false;
    }
    endParagraph();
    return true;
}

void SetString(const MemoryRegistry::ValueSetter& set, std::u16string_view name,
               std::string_view value) {
    if (!value.empty()) {
        set(name, win::REG_SZ, MemoryRegistry::StringData(Utf8OrLatin1ToUtf16(value)));
    }
}

void SetPackageValues(const MemoryRegistry::ValueSetter& set, const DpkgPackage& package,
                      const std::optional<std::string>& installDate) {
    SetString(set, u"DisplayName", package.name);
    SetString(set, u"DisplayVersion", package.version);
    SetString(set, u"Publisher", package.maintainer);
    if (package.installedSizeKiB) {
        set(u"EstimatedSize", win::REG_DWORD, MemoryRegistry::DwordData(*package.installedSizeKiB));
    }
    SetString(set, u"URLInfoAbout", package.homepage);
    if (installDate) {
        SetString(set, u"InstallDate", *installDate);
    }
}

// What the keys' values are made from while the registry lives.
struct PackageSource {
    StatusFile status;
};

}  // namespace

void AddInstalledPackages(MemoryRegistry& registry, const SystemFiles& files) {
    FileDescriptor status(open(files.Resolve(kStatusFile).c_str(), O_RDONLY | O_CLOEXEC));
    if (!status) {
        return;
    }
    // The install dates are taken with the keys, while the registry is made (on a processor
    // of its own during a scan), not when each key is read.
    FileDescriptor infoFolder(
        open(files.Resolve(kInfoFolder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<Paragraph> installed;
    bool read = ReadParagraphs(
        status.Get(), [&](std::uint64_t offset, std::size_t length, DpkgPackage& package) {
            if (HasFilesInstalled(package.status)) {
                std::optional<std::string> date = InstallDate(infoFolder.Get(), package);
                installed.push_back({offset, length, std::move(package.name),
                                     std::move(package.architecture), std::move(date)});
            }
        });
    if (!read) {
        return;
    }
    std::string nativeArchitecture = NativeArchitecture(installed);
    auto source = std::make_shared<PackageSource>(PackageSource{StatusFile(std::move(status))});

    registry.AddKey(RegistryRoot::LocalMachine, kNativeUninstall);
    // A package installed for several architectures lists once per architecture, in the two
    // views alike, and the report shows both views as one list: wherever a name is shared, each
    // foreign architecture's key carries its architecture ("libc6:i386").
    std::unordered_map<std::string, std::size_t> sharing;
    for (const Paragraph& package : installed) {
        ++sharing[package.name];
    }
    // Key names taken so far in each view. Without a known native architecture every package is
    // in the native view, and a name that still repeats there is given its architecture.
    std::unordered_set<std::string> nativeNames;
    std::unordered_set<std::string> foreignNames;
    for (const Paragraph& package : installed) {
        bool native = BelongsToNativeView(package, nativeArchitecture);
        std::unordered_set<std::string>& taken = native ? nativeNames : foreignNames;
        std::string keyName = package.name;
        if (!native && sharing[package.name] > 1) {
            keyName += ":" + package.architecture;
        }
        if (!taken.insert(keyName).second) {
            keyName += ":" + package.architecture;
            taken.insert(keyName);
        }
        std::u16string key = native ? kNativeUninstall : k32BitUninstall;
        key += u'\\';
        key += Utf8OrLatin1ToUtf16(keyName);
        // The values are made from the paragraph when the key is opened, and dropped with it.
        registry.AddValueSource(
            RegistryRoot::LocalMachine, key,
            [source, offset = package.offset, length = package.length,
             date = package.installDate](const MemoryRegistry::ValueSetter& set) {
                std::string_view text = source->status.Read(offset, length);
                for (const DpkgPackage& facts : ParseDpkgStatus(text)) {
                    SetPackageValues(set, facts, date);
                }
            });
    }
}

std::unique_ptr<Registry> MakeLinuxRegistry(const SystemFiles& files) {
    auto registry = std::make_unique<MemoryRegistry>();
    AddInstalledPackages(*registry, files);
    return registry;
}
