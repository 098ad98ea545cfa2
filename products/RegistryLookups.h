#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/Registry.h"

// Small registry lookups shared by the sections on the maker's products. Each looks in the
// native view first and in the 32-bit view when the key does not open there, and says whether
// it found what it looks for.

// Strings are read into a buffer of this many characters; a longer value counts as absent.
inline constexpr std::uint32_t RegistryTextCapacity = 1024;

// Whether the key opens with query access in either view; false for an empty path.
bool RegKeyExists(Registry& registry, RegistryRoot root, std::u16string_view path);

// Reads the value as a string (whatever its type says) into `out`, unless it is empty. True
// when `out` is non-empty afterwards, so text it already held counts as found.
bool RegReadString(Registry& registry, RegistryRoot root, std::u16string_view path,
                   std::u16string_view valueName, std::u16string& out);

// Reads at most 4 bytes of the value (little-endian, missing high bytes zero); true when that
// read gives at least one byte.
bool RegReadDword(Registry& registry, RegistryRoot root, std::u16string_view path,
                  std::u16string_view valueName, std::uint32_t& out);

// Appends each string of a multi-string value to `out`, each followed by one blank. True when
// `out` is non-empty afterwards.
bool RegReadMultiString(Registry& registry, RegistryRoot root, std::u16string_view path,
                        std::u16string_view valueName, std::u16string& out);

// Opens the key with `access`, failing that with the 32-bit view's flag added. Returns the
// error code of the last attempt.
win::LSTATUS RegOpenKeyBothViews(Registry& registry, RegistryRoot root, std::u16string_view path,
                                 std::uint32_t access, std::unique_ptr<RegistryKey>& outKey);

// Whether a .NET Framework of version 2 or later is registered: a subkey of
// HKLM\SOFTWARE\Microsoft\.NETFramework named "v" and then a digit of 2 or more.
bool IsDotNetInstalled(Registry& registry);

// Appends `name` to the folder path `dir`, with a backslash between them unless `dir` already
// ends in a backslash or a slash.
void AppendPathComponent(std::u16string& dir, std::u16string_view name);
