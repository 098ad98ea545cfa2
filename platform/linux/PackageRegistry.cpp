#include "platform/linux/PackageRegistry.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/linux/parsers/DpkgStatusParser.h"

namespace {

constexpr char16_t kNativeUninstall[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char16_t k32BitUninstall[] =
    u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kStatusFile[] = "/var/lib/dpkg/status";
constexpr char kInfoFolder[] = "/var/lib/dpkg/info/";

// Package fields are UTF-8; a field that is not (old Latin-1 maintainer names) is taken byte for
// byte rather than dropped.
std::u16string ToText(std::string_view bytes) {
    if (std::optional<std::u16string> text = Utf8ToUtf16(bytes)) {
        return std::move(*text);
    }
    std::u16string text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(byte)));
    }
    return text;
}

std::string NativeArchitecture(const std::vector<DpkgPackage>& packages) {
    for (const DpkgPackage& package : packages) {
        if (package.name == "dpkg" && IsInstalledStatus(package.status)) {
            return package.architecture;
        }
    }
    return {};
}

bool BelongsToNativeView(const DpkgPackage& package, const std::string& nativeArchitecture) {
    return nativeArchitecture.empty() || package.architecture.empty() ||
           package.architecture == "all" || package.architecture == nativeArchitecture;
}

// The local date the package's file list was last written, which is when it was installed or
// last upgraded; none when the list cannot be found.
std::optional<std::u16string> InstallDate(const SystemFiles& files, const DpkgPackage& package) {
    std::string plain = kInfoFolder + package.name + ".list";
    std::string qualified = kInfoFolder + package.name + ":" + package.architecture + ".list";
    // Packages that can be installed for several architectures at once keep one list per
    // architecture; look there first.
    const std::string* candidates[] = {&plain, &qualified};
    if (package.multiArch == "same") {
        std::swap(candidates[0], candidates[1]);
    }
    for (const std::string* candidate : candidates) {
        struct stat info {};
        if (stat(files.Resolve(*candidate).c_str(), &info) != 0) {
            continue;
        }
        std::tm local{};
        if (!localtime_r(&info.st_mtime, &local)) {
            return std::nullopt;
        }
        char text[40];
        std::snprintf(text, sizeof text, "%04d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                      local.tm_mday);
        return ToText(text);
    }
    return std::nullopt;
}

void SetString(MemoryRegistry& registry, const std::u16string& key, std::u16string_view name,
               std::string_view value) {
    if (!value.empty()) {
        registry.SetValue(RegistryRoot::LocalMachine, key, name, win::REG_SZ,
                          MemoryRegistry::StringData(ToText(value)));
    }
}

void AddPackageKey(MemoryRegistry& registry, const SystemFiles& files, const DpkgPackage& package,
                   const std::u16string& key) {
    registry.AddKey(RegistryRoot::LocalMachine, key);
    SetString(registry, key, u"DisplayName", package.name);
    SetString(registry, key, u"DisplayVersion", package.version);
    SetString(registry, key, u"Publisher", package.maintainer);
    if (package.installedSizeKiB) {
        registry.SetValue(RegistryRoot::LocalMachine, key, u"EstimatedSize", win::REG_DWORD,
                          MemoryRegistry::DwordData(*package.installedSizeKiB));
    }
    SetString(registry, key, u"URLInfoAbout", package.homepage);
    if (std::optional<std::u16string> date = InstallDate(files, package)) {
        registry.SetValue(RegistryRoot::LocalMachine, key, u"InstallDate", win::REG_SZ,
                          MemoryRegistry::StringData(*date));
    }
}

}  // namespace

void AddInstalledPackages(MemoryRegistry& registry, const SystemFiles& files) {
    std::optional<std::string> status = files.ReadText(kStatusFile);
    if (!status) {
        return;
    }
    std::vector<DpkgPackage> packages = ParseDpkgStatus(*status);
    std::string nativeArchitecture = NativeArchitecture(packages);

    registry.AddKey(RegistryRoot::LocalMachine, kNativeUninstall);
    // Key names taken so far in each view. A name can only repeat within a view when one
    // package is installed for two foreign architectures; the later one is then named with its
    // architecture, so that every package keeps a key of its own.
    std::unordered_set<std::string> nativeNames;
    std::unordered_set<std::string> foreignNames;
    for (const DpkgPackage& package : packages) {
        if (!IsInstalledStatus(package.status)) {
            continue;
        }
        bool native = BelongsToNativeView(package, nativeArchitecture);
        std::unordered_set<std::string>& taken = native ? nativeNames : foreignNames;
        std::string keyName = package.name;
        if (!taken.insert(keyName).second) {
            keyName += ":" + package.architecture;
            taken.insert(keyName);
        }
        std::u16string key = native ? kNativeUninstall : k32BitUninstall;
        key += u'\\';
        key += ToText(keyName);
        AddPackageKey(registry, files, package, key);
    }
}

std::unique_ptr<Registry> MakeLinuxRegistry(const SystemFiles& files) {
    auto registry = std::make_unique<MemoryRegistry>();
    AddInstalledPackages(*registry, files);
    return registry;
}
