#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The system registry, read-only: keys under two roots, each key with subkeys and typed values
// of raw bytes, in two views (the native one and the 32-bit one that KEY_WOW64_32KEY selects).
// Results are Windows error codes.

using LSTATUS = std::int32_t;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_ACCESS_DENIED = 5;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
inline constexpr LSTATUS ERROR_INVALID_PARAMETER = 87;
inline constexpr LSTATUS ERROR_MORE_DATA = 234;
inline constexpr LSTATUS ERROR_NO_MORE_ITEMS = 259;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_MULTI_SZ = 7;
inline constexpr std::uint32_t REG_QWORD = 11;

inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
inline constexpr std::uint32_t KEY_WOW64_32KEY = 0x0200;

enum class RegistryRoot { LocalMachine, ClassesRoot };

struct RegistryKeyInfo {
    std::uint32_t subKeys = 0;
    std::uint32_t maxSubKeyLength = 0;  // characters, without terminator
    std::uint32_t values = 0;
    std::uint32_t maxValueNameLength = 0;  // characters, without terminator
    std::uint32_t maxValueDataLength = 0;  // bytes
};

class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    virtual LSTATUS QueryInfo(RegistryKeyInfo& info) = 0;
    // The name of subkey `index`; ERROR_MORE_DATA when it needs `capacity` characters or more
    // (room for the terminator), ERROR_NO_MORE_ITEMS past the last.
    virtual LSTATUS EnumKey(std::uint32_t index, std::u16string& name, std::uint32_t capacity) = 0;
    // Value `index`: its name (same capacity rule), type and data (ERROR_MORE_DATA when the data
    // is longer than `dataCapacity` bytes).
    virtual LSTATUS EnumValue(std::uint32_t index, std::u16string& name, std::uint32_t capacity,
                              std::uint32_t& type, std::vector<std::uint8_t>& data,
                              std::uint32_t dataCapacity) = 0;
    // The named value (empty name: the default value); same data rule as EnumValue.
    virtual LSTATUS QueryValue(std::u16string_view name, std::uint32_t& type,
                               std::vector<std::uint8_t>& data, std::uint32_t dataCapacity) = 0;
    // The size in bytes of the named value's data.
    virtual LSTATUS QueryValueSize(std::u16string_view name, std::uint32_t& size) = 0;
    virtual LSTATUS OpenSubKey(std::u16string_view path, std::uint32_t access,
                               std::unique_ptr<RegistryKey>& key) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // `path` is backslash-separated and compared without regard to case.
    virtual LSTATUS OpenKey(RegistryRoot root, std::u16string_view path, std::uint32_t access,
                            std::unique_ptr<RegistryKey>& key) = 0;
};
