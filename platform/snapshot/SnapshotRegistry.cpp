/*
 * Reads the registry section of a snapshot into a MemoryRegistry. ReadRegistrySection walks the
 * key list, and ReadKey splits each key name into a root and a path, adds the key, stores each
 * value through ReadValue and then marks the key denied when asked. ReadValue turns either typed
 * "data" (through ReadTypedData) or raw "hex" into the bytes that SetValue stores under the
 * declared type. Every reader reports the first problem through Fail with the JSON path and stops.
 * Keys and values stored before that failure stay in the registry.
 */
#include "platform/snapshot/SnapshotRegistry.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "platform/snapshot/SnapshotCodes.h"

namespace snapshot {

namespace {

struct RootName {
    std::string_view name;
    RegistryRoot root;
};

// Maps each spelling of a root in the snapshot to the root it selects; the short and long forms
// lead to the same root.
constexpr RootName kRootNames[] = {
    {"HKLM", RegistryRoot::LocalMachine},
    {"HKEY_LOCAL_MACHINE", RegistryRoot::LocalMachine},
    {"HKCR", RegistryRoot::ClassesRoot},
    {"HKEY_CLASSES_ROOT", RegistryRoot::ClassesRoot},
};

// Values of this type are read as text, like REG_SZ and REG_EXPAND_SZ.
constexpr std::uint32_t kRegLink = 6;

// "HKLM\\SOFTWARE\\...": the root, then a path with no empty key names.
bool ReadKeyName(const Json& value, const JsonPath& path, RegistryRoot& root,
                 std::u16string& keyPath, std::string& error) {
    std::u16string text;
    if (!ReadWideText(value, path, text, error)) {
        return false;
    }
    // Example: "HKLM\SOFTWARE\Foo" gives separator 4 and rootText "HKLM". With no backslash, npos
    // makes rootText the whole text, which may still match a root and then fails below for naming
    // no key.
    std::size_t separator = text.find(u'\\');
    std::u16string_view rootText = std::u16string_view(text).substr(0, separator);
    const RootName* match = nullptr;
    // The comparison ignores ASCII case, so "hklm" matches. The loop keeps the last matching
    // entry, and the table holds no spelling twice.
    for (const RootName& candidate : kRootNames) {
        bool same = EqualsIgnoringAsciiCase(rootText, AsciiToUtf16(candidate.name));
        match = same ? &candidate : match;
    }
    if (!match) {
        return Fail(error, path, "expected a key below HKLM or HKCR, e.g. \"HKLM\\\\SOFTWARE\"");
    }
    // Rejects both "HKLM" alone and "HKLM\" with nothing after the backslash.
    if (separator == std::u16string::npos || separator + 1 == text.size()) {
        return Fail(error, path, "name a key below the root");
    }
    keyPath = text.substr(separator + 1);
    // A trailing backslash, or two backslashes in a row as in "SOFTWARE\\Foo", would make an empty
    // key name.
    if (keyPath.back() == u'\\' || keyPath.find(u"\\\\") != std::u16string::npos) {
        return Fail(error, path, "empty key name in the path");
    }
    // root is set only once every check has passed, but keyPath may already hold a rejected path.
    root = match->root;
    return true;
}

// Writes the lowest byte first. LittleEndian(0x0102, 8) gives 02 01 00 00 00 00 00 00, and bits
// beyond size bytes are dropped.
std::vector<std::uint8_t> LittleEndian(std::uint64_t number, std::size_t size) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>((number >> (8 * i)) & 0xFF));
    }
    return bytes;
}

// "data" in the form the type suggests: text, a number, a list of texts, or hex bytes.
bool ReadTypedData(std::uint32_t type, const Json& value, const JsonPath& path,
                   std::vector<std::uint8_t>& bytes, std::string& error) {
    switch (type) {
        case win::REG_SZ:
        case win::REG_EXPAND_SZ:
        case kRegLink: {
            std::u16string text;
            if (!ReadWideText(value, path, text, error)) {
                return false;
            }
            bytes = MemoryRegistry::StringData(text);
            return true;
        }
        case win::REG_DWORD:
        case win::REG_DWORD_BIG_ENDIAN: {
            std::uint64_t number = 0;
            if (!ReadUnsigned(value, path, std::numeric_limits<std::uint32_t>::max(), number,
                              error)) {
                return false;
            }
            // ReadUnsigned limited the number to 32 bits above, so the cast loses nothing.
            bytes = MemoryRegistry::DwordData(static_cast<std::uint32_t>(number));
            if (type == win::REG_DWORD_BIG_ENDIAN) {
                // Reverses the four bytes that DwordData produced, so the big-endian type stores
                // the number's high byte first.
                bytes = {bytes[3], bytes[2], bytes[1], bytes[0]};
            }
            return true;
        }
        case win::REG_QWORD: {
            std::uint64_t number = 0;
            if (!ReadUnsigned(value, path, std::numeric_limits<std::uint64_t>::max(), number,
                              error)) {
                return false;
            }
            bytes = LittleEndian(number, 8);
            return true;
        }
        case win::REG_MULTI_SZ: {
            if (!CheckArray(value, path, error)) {
                return false;
            }
            // Each element must be text; an error names the element's index in the path.
            std::vector<std::u16string> strings;
            for (std::size_t index = 0; index < value.size(); ++index) {
                std::u16string text;
                if (!ReadWideText(value[index], path.Element(index), text, error)) {
                    return false;
                }
                strings.push_back(std::move(text));
            }
            bytes = MemoryRegistry::MultiStringData(strings);
            return true;
        }
        default:
            // Any other type, REG_NONE included, takes its data as hex bytes.
            return ReadHexBytes(value, path, bytes, error);
    }
}

bool ReadValue(const Json& value, const JsonPath& path, RegistryRoot root,
               std::u16string_view keyPath, MemoryRegistry& registry, std::string& error) {
    if (!CheckObject(value, path, {"name", "type", "data", "hex"}, error)) {
        return false;
    }
    const Json* nameField = RequireField(value, path, "name", error);
    std::u16string name;
    if (!nameField || !ReadWideText(*nameField, path.Member("name"), name, error)) {
        return false;
    }
    const Json* typeField = RequireField(value, path, "type", error);
    std::uint32_t type = win::REG_NONE;
    if (!typeField || !ReadRegistryType(*typeField, path.Member("type"), type, error)) {
        return false;
    }
    const Json* data = FindField(value, "data");
    const Json* hex = FindField(value, "hex");
    // Giving both fields, or neither, is refused, so each value has exactly one source of bytes.
    if ((data != nullptr) == (hex != nullptr)) {
        return Fail(error, path,
                    "give the value's \"data\" or its raw \"hex\" bytes (one of them)");
    }
    std::vector<std::uint8_t> bytes;
    // Raw "hex" bypasses ReadTypedData, so those bytes are stored as given, whatever the declared
    // type is.
    bool read = data ? ReadTypedData(type, *data, path.Member("data"), bytes, error)
                     : ReadHexBytes(*hex, path.Member("hex"), bytes, error);
    if (!read) {
        return false;
    }
    // The value goes under the key that ReadKey already added, with the type read above.
    registry.SetValue(root, keyPath, name, type, std::move(bytes));
    return true;
}

bool ReadKey(const Json& value, const JsonPath& path, MemoryRegistry& registry,
             std::string& error) {
    if (!CheckObject(value, path, {"key", "values", "denied"}, error)) {
        return false;
    }
    const Json* keyField = RequireField(value, path, "key", error);
    RegistryRoot root = RegistryRoot::LocalMachine;
    std::u16string keyPath;
    if (!keyField || !ReadKeyName(*keyField, path.Member("key"), root, keyPath, error)) {
        return false;
    }
    // The key is added before its values, so a key listed with no values still exists.
    registry.AddKey(root, keyPath);
    if (const Json* values = FindField(value, "values")) {
        JsonPath listPath = path.Member("values");
        if (!CheckArray(*values, listPath, error)) {
            return false;
        }
        for (std::size_t index = 0; index < values->size(); ++index) {
            if (!ReadValue((*values)[index], listPath.Element(index), root, keyPath, registry,
                           error)) {
                return false;
            }
        }
    }
    if (const Json* denied = FindField(value, "denied")) {
        bool isDenied = false;
        if (!ReadBoolean(*denied, path.Member("denied"), isDenied, error)) {
            return false;
        }
        // "denied": false is accepted and changes nothing.
        if (isDenied) {
            registry.DenyAccess(root, keyPath);
        }
    }
    return true;
}

}  // namespace

bool ReadRegistrySection(const Json& section, const JsonPath& path, MemoryRegistry& registry,
                         std::string& error) {
    if (!CheckArray(section, path, error)) {
        return false;
    }
    // Keys are added in list order. The first bad key stops reading, and the keys before it stay
    // in the registry.
    for (std::size_t index = 0; index < section.size(); ++index) {
        if (!ReadKey(section[index], path.Element(index), registry, error)) {
            return false;
        }
    }
    return true;
}

}  // namespace snapshot
