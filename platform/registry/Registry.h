#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The system registry, read-only: keys under two roots, each key with subkeys and typed values
// of raw bytes, in two views (the native one and the 32-bit one that KEY_WOW64_32KEY selects).
// Results are Windows error codes.

// <windows.h> makes some of these names macros; they are set aside while ours are
// declared, so a Windows implementation can include both. It uses the macros there,
// whose values are ours.
#pragma push_macro("LSTATUS")
#undef LSTATUS
#pragma push_macro("ERROR_SUCCESS")
#undef ERROR_SUCCESS
#pragma push_macro("ERROR_FILE_NOT_FOUND")
#undef ERROR_FILE_NOT_FOUND
#pragma push_macro("ERROR_ACCESS_DENIED")
#undef ERROR_ACCESS_DENIED
#pragma push_macro("ERROR_INVALID_HANDLE")
#undef ERROR_INVALID_HANDLE
#pragma push_macro("ERROR_INVALID_PARAMETER")
#undef ERROR_INVALID_PARAMETER
#pragma push_macro("ERROR_MORE_DATA")
#undef ERROR_MORE_DATA
#pragma push_macro("ERROR_NO_MORE_ITEMS")
#undef ERROR_NO_MORE_ITEMS
#pragma push_macro("REG_NONE")
#undef REG_NONE
#pragma push_macro("REG_SZ")
#undef REG_SZ
#pragma push_macro("REG_EXPAND_SZ")
#undef REG_EXPAND_SZ
#pragma push_macro("REG_BINARY")
#undef REG_BINARY
#pragma push_macro("REG_DWORD")
#undef REG_DWORD
#pragma push_macro("REG_DWORD_BIG_ENDIAN")
#undef REG_DWORD_BIG_ENDIAN
#pragma push_macro("REG_MULTI_SZ")
#undef REG_MULTI_SZ
#pragma push_macro("REG_QWORD")
#undef REG_QWORD
#pragma push_macro("KEY_QUERY_VALUE")
#undef KEY_QUERY_VALUE
#pragma push_macro("KEY_ENUMERATE_SUB_KEYS")
#undef KEY_ENUMERATE_SUB_KEYS
#pragma push_macro("KEY_READ")
#undef KEY_READ
#pragma push_macro("KEY_WOW64_64KEY")
#undef KEY_WOW64_64KEY
#pragma push_macro("KEY_WOW64_32KEY")
#undef KEY_WOW64_32KEY

namespace win {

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

}  // namespace win
#pragma pop_macro("KEY_WOW64_32KEY")
#pragma pop_macro("KEY_WOW64_64KEY")
#pragma pop_macro("KEY_READ")
#pragma pop_macro("KEY_ENUMERATE_SUB_KEYS")
#pragma pop_macro("KEY_QUERY_VALUE")
#pragma pop_macro("REG_QWORD")
#pragma pop_macro("REG_MULTI_SZ")
#pragma pop_macro("REG_DWORD_BIG_ENDIAN")
#pragma pop_macro("REG_DWORD")
#pragma pop_macro("REG_BINARY")
#pragma pop_macro("REG_EXPAND_SZ")
#pragma pop_macro("REG_SZ")
#pragma pop_macro("REG_NONE")
#pragma pop_macro("ERROR_NO_MORE_ITEMS")
#pragma pop_macro("ERROR_MORE_DATA")
#pragma pop_macro("ERROR_INVALID_PARAMETER")
#pragma pop_macro("ERROR_INVALID_HANDLE")
#pragma pop_macro("ERROR_ACCESS_DENIED")
#pragma pop_macro("ERROR_FILE_NOT_FOUND")
#pragma pop_macro("ERROR_SUCCESS")
#pragma pop_macro("LSTATUS")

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
    virtual win::LSTATUS QueryInfo(RegistryKeyInfo& info) = 0;
    // The name of subkey `index`; ERROR_MORE_DATA when it needs `capacity` characters or more
    // (room for the terminator), ERROR_NO_MORE_ITEMS past the last.
    virtual win::LSTATUS EnumKey(std::uint32_t index, std::u16string& name,
                                 std::uint32_t capacity) = 0;
    // Value `index`: its name (same capacity rule), type and data (ERROR_MORE_DATA when the data
    // is longer than `dataCapacity` bytes).
    virtual win::LSTATUS EnumValue(std::uint32_t index, std::u16string& name,
                                   std::uint32_t capacity, std::uint32_t& type,
                                   std::vector<std::uint8_t>& data, std::uint32_t dataCapacity) = 0;
    // The named value (empty name: the default value); same data rule as EnumValue.
    virtual win::LSTATUS QueryValue(std::u16string_view name, std::uint32_t& type,
                                    std::vector<std::uint8_t>& data,
                                    std::uint32_t dataCapacity) = 0;
    // The size in bytes of the named value's data.
    virtual win::LSTATUS QueryValueSize(std::u16string_view name, std::uint32_t& size) = 0;
    virtual win::LSTATUS OpenSubKey(std::u16string_view path, std::uint32_t access,
                                    std::unique_ptr<RegistryKey>& key) = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // `path` is backslash-separated and compared without regard to case.
    virtual win::LSTATUS OpenKey(RegistryRoot root, std::u16string_view path, std::uint32_t access,
                                 std::unique_ptr<RegistryKey>& key) = 0;
};
