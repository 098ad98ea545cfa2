/*
 * Implements the registry lookups. Each lookup opens its key through RegOpenKeyBothViews, which
 * retries with the 32-bit view's flag, then reads one value with a size cap and turns the bytes
 * into text or a number. ReadBoundedValue is the shared read for the string lookups, so they share
 * its 2048-byte cap (RegistryTextCapacity characters of two bytes each). IsDotNetInstalled is the
 * one lookup that asks the native view only. AppendPathComponent is a plain path join used by the
 * product sections.
 */
#include "products/RegistryLookups.h"

#include <optional>
#include <vector>

#include "base/TextEncoding.h"

namespace {

constexpr char16_t kDotNetFrameworkPath[] = u"SOFTWARE\\Microsoft\\.NETFramework";
// Subkey names longer than this are not looked at.
constexpr std::uint32_t kSubKeyNameCapacity = 256;

// The value's data when it fits the fixed text buffer; none when the key does not open, the
// value is missing or empty, or longer than the buffer.
std::optional<std::vector<std::uint8_t>> ReadBoundedValue(Registry& registry, RegistryRoot root,
                                                          std::u16string_view path,
                                                          std::u16string_view valueName) {
    std::unique_ptr<RegistryKey> key;
    if (RegOpenKeyBothViews(registry, root, path, win::KEY_READ, key) != win::ERROR_SUCCESS ||
        !key) {
        return std::nullopt;
    }
    // A zero size rejects an existing but empty value before the read, so such a value counts as
    // absent.
    std::uint32_t size = 0;
    if (key->QueryValueSize(valueName, size) != win::ERROR_SUCCESS || size == 0) {
        return std::nullopt;
    }
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
    if (key->QueryValue(valueName, type, data, RegistryTextCapacity * 2) != win::ERROR_SUCCESS) {
        return std::nullopt;
    }
    return data;
}

}  // namespace

win::LSTATUS RegOpenKeyBothViews(Registry& registry, RegistryRoot root, std::u16string_view path,
                                 std::uint32_t access, std::unique_ptr<RegistryKey>& outKey) {
    // The second attempt's result replaces the first, so a key missing from both views reports the
    // 32-bit view's error.
    win::LSTATUS result = registry.OpenKey(root, path, access, outKey);
    if (result != win::ERROR_SUCCESS) {
        result = registry.OpenKey(root, path, access | win::KEY_WOW64_32KEY, outKey);
    }
    return result;
}

bool RegKeyExists(Registry& registry, RegistryRoot root, std::u16string_view path) {
    if (path.empty()) {
        return false;
    }
    std::unique_ptr<RegistryKey> key;
    // The opened key serves only as a test and is closed when it goes out of scope on return.
    return RegOpenKeyBothViews(registry, root, path, win::KEY_QUERY_VALUE, key) ==
           win::ERROR_SUCCESS;
}

bool RegReadString(Registry& registry, RegistryRoot root, std::u16string_view path,
                   std::u16string_view valueName, std::u16string& out) {
    if (std::optional<std::vector<std::uint8_t>> data =
            ReadBoundedValue(registry, root, path, valueName)) {
        std::u16string text = DecodeUtf16LE(*data);
        // Cutting at the first terminator drops the stored terminator and anything after it. A
        // value whose first unit is a terminator leaves `text` empty, which then empties `out` and
        // makes the call return false.
        std::size_t end = text.find(u'\0');
        if (end != std::u16string::npos) {
            text.resize(end);
        }
        out = std::move(text);
    }
    return !out.empty();
}

bool RegReadDword(Registry& registry, RegistryRoot root, std::u16string_view path,
                  std::u16string_view valueName, std::uint32_t& out) {
    std::unique_ptr<RegistryKey> key;
    if (RegOpenKeyBothViews(registry, root, path, win::KEY_READ, key) != win::ERROR_SUCCESS ||
        !key) {
        return false;
    }
    std::uint32_t type = win::REG_NONE;
    std::vector<std::uint8_t> data;
    if (key->QueryValue(valueName, type, data, 4) != win::ERROR_SUCCESS || data.empty()) {
        return false;
    }
    // Bytes are assembled little-endian: the two bytes 0x10 0x27 give 0x2710, which is 10000, and
    // the missing high bytes stay zero.
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    }
    out = value;
    return true;
}

bool RegReadMultiString(Registry& registry, RegistryRoot root, std::u16string_view path,
                        std::u16string_view valueName, std::u16string& out) {
    if (std::optional<std::vector<std::uint8_t>> data =
            ReadBoundedValue(registry, root, path, valueName)) {
        std::u16string units = DecodeUtf16LE(*data);
        std::size_t start = 0;
        // The list ends at an empty string or at the end of the data, whichever comes first.
        while (start < units.size() && units[start] != u'\0') {
            std::size_t end = units.find(u'\0', start);
            if (end == std::u16string::npos) {
                end = units.size();
            }
            // Each string gets one blank after it, so "a\0bc\0\0" appends "a bc " with a trailing
            // blank, after any text `out` already held.
            out.append(units, start, end - start);
            out += u' ';
            start = end + 1;
        }
    }
    return !out.empty();
}

bool IsDotNetInstalled(Registry& registry) {
    std::unique_ptr<RegistryKey> key;
    if (registry.OpenKey(RegistryRoot::LocalMachine, kDotNetFrameworkPath, win::KEY_READ, key) !=
            win::ERROR_SUCCESS ||
        !key) {
        return false;
    }
    std::u16string name;
    for (std::uint32_t index = 0;; ++index) {
        // Enumeration stops only on an error other than ERROR_MORE_DATA, so running out of subkeys
        // without a match returns false.
        win::LSTATUS result = key->EnumKey(index, name, kSubKeyNameCapacity);
        if (result == win::ERROR_MORE_DATA) {
            continue;  // a name too long to be a version
        }
        if (result != win::ERROR_SUCCESS) {
            return false;
        }
        // Only the second character is tested: "v4.0.30319" matches, "v1.1.4322" does not, and
        // neither does "v10", since its second character is 1.
        if (name.size() >= 2 && name[0] == u'v' && name[1] >= u'2' && name[1] <= u'9') {
            return true;
        }
    }
}

void AppendPathComponent(std::u16string& dir, std::u16string_view name) {
    // An empty `dir` also gets the separator, so joining "" and "drivers" gives "\drivers", while
    // "C:\Windows" and "drivers" give "C:\Windows\drivers".
    if (dir.empty() || (dir.back() != u'\\' && dir.back() != u'/')) {
        dir += u'\\';
    }
    dir += name;
}
