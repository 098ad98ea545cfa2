#include "products/ProductCodes.h"

#include <string_view>

#include "products/RegistryApplications.h"
#include "products/RegistryLookups.h"

namespace {

constexpr char16_t kInstallDate[] = u"InstallDate";
constexpr char16_t kInstallLocation[] = u"InstallLocation";
constexpr char16_t kDisplayVersion[] = u"DisplayVersion";

std::u16string UninstallKeyOf(const std::u16string& code) {
    std::u16string path = UninstallKeyPath;
    path += u'\\';
    path += code;
    return path;
}

bool ReadFirstFound(Registry& registry, const ProductCodeList& codes, std::u16string_view valueName,
                    std::u16string& out) {
    for (const std::u16string& code : codes) {
        if (RegReadString(registry, RegistryRoot::LocalMachine, UninstallKeyOf(code), valueName,
                          out)) {
            return true;
        }
    }
    return !out.empty();
}

bool ReadFlagged(Registry& registry, const ProductEditionFlags& editions,
                 std::u16string_view valueName, std::u16string& out) {
    for (std::size_t i = 0; i < editions.codes.size() && i < editions.flags.size(); ++i) {
        if (editions.flags[i] != 0) {
            RegReadString(registry, RegistryRoot::LocalMachine, UninstallKeyOf(editions.codes[i]),
                          valueName, out);
            break;
        }
    }
    return !out.empty();
}

}  // namespace

bool IsProductInstalled(Registry& registry, const ProductCodeList& codes) {
    for (const std::u16string& code : codes) {
        if (RegKeyExists(registry, RegistryRoot::LocalMachine, UninstallKeyOf(code))) {
            return true;
        }
    }
    return false;
}

bool GetProductInstallDate(Registry& registry, const ProductCodeList& codes, std::u16string& out) {
    return ReadFirstFound(registry, codes, kInstallDate, out);
}

bool GetProductInstallLocation(Registry& registry, const ProductCodeList& codes,
                               std::u16string& out) {
    return ReadFirstFound(registry, codes, kInstallLocation, out);
}

bool GetProductDisplayVersion(Registry& registry, const ProductCodeList& codes,
                              std::u16string& out) {
    return ReadFirstFound(registry, codes, kDisplayVersion, out);
}

bool DetectEdition(Registry& registry, ProductEditionFlags& editions) {
    for (std::size_t i = 0; i < editions.codes.size() && i < editions.flags.size(); ++i) {
        if (RegKeyExists(registry, RegistryRoot::LocalMachine, UninstallKeyOf(editions.codes[i]))) {
            editions.flags[i] = 1;
            return true;
        }
    }
    return false;
}

bool GetProductInstallDate(Registry& registry, const ProductEditionFlags& editions,
                           std::u16string& out) {
    return ReadFlagged(registry, editions, kInstallDate, out);
}

bool GetProductInstallLocation(Registry& registry, const ProductEditionFlags& editions,
                               std::u16string& out) {
    return ReadFlagged(registry, editions, kInstallLocation, out);
}

bool GetProductDisplayVersion(Registry& registry, const ProductEditionFlags& editions,
                              std::u16string& out) {
    return ReadFlagged(registry, editions, kDisplayVersion, out);
}
