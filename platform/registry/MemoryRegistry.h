#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"

// A registry held in memory, built by this machine's package database or by a snapshot file.
// Keys keep the order they were added in (enumeration order) and are found without regard to
// case. The 32-bit view of HKEY_LOCAL_MACHINE\SOFTWARE is its Wow6432Node subkey, as on a 64-bit
// system: a key opened with KEY_WOW64_32KEY under SOFTWARE is looked up there.
class MemoryRegistry : public Registry {
public:
    MemoryRegistry();
    ~MemoryRegistry() override;

    // Adds (or finds) the key at `path` below `root`, creating the keys on the way.
    void AddKey(RegistryRoot root, std::u16string_view path);
    // Sets a value of the key at `path` (created when missing) with raw data, exactly as given
    // (no terminator is added), so malformed data can be described too.
    void SetValue(RegistryRoot root, std::u16string_view path, std::u16string_view name,
                  std::uint32_t type, std::vector<std::uint8_t> data);
    // Values that a key is given each time it is opened rather than held, for a database too
    // large to keep in memory: `source` sets them through the setter it is handed, as SetValue
    // would. A key's sources run in the order they were added, after its held values are taken;
    // what they set lives as long as the opened key.
    using ValueSetter = std::function<void(std::u16string_view name, std::uint32_t type,
                                           std::vector<std::uint8_t> data)>;
    using ValueSource = std::function<void(const ValueSetter& set)>;
    void AddValueSource(RegistryRoot root, std::u16string_view path, ValueSource source);
    // Keys that refuse to open (ERROR_ACCESS_DENIED), to replay a customer's locked keys.
    void DenyAccess(RegistryRoot root, std::u16string_view path);

    win::LSTATUS OpenKey(RegistryRoot root, std::u16string_view path, std::uint32_t access,
                         std::unique_ptr<RegistryKey>& key) override;

    // Raw data helpers: a string with its terminating NUL (UTF-16LE), a DWORD, a multi-string.
    static std::vector<std::uint8_t> StringData(std::u16string_view text);
    static std::vector<std::uint8_t> DwordData(std::uint32_t value);
    static std::vector<std::uint8_t> MultiStringData(const std::vector<std::u16string>& strings);

private:
    struct KeyNode;
    class OpenedKey;
    KeyNode* Find(RegistryRoot root, std::u16string_view path, bool create);
    std::unique_ptr<KeyNode> localMachine;
    std::unique_ptr<KeyNode> classesRoot;
};
