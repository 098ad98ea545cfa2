#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/Registry.h"
#include "report/Xml_Maker_StraightThrough.h"

// The report's list of installed applications: a dump of the uninstall keys of both registry
// views, every subkey and value as stored, in enumeration order.

inline constexpr char16_t UninstallKeyPath[] =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr char16_t UninstallKeyPath32[] =
    u"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The extra access that means "none": subkeys are opened with plain read access.
inline constexpr std::uint32_t NoExtraAccess = 0xFFFFFFFF;

// Writes a Class element "RegistryApplications" holding one Application per subkey of
// `nativePath` below `root`, then of the 32-bit view's uninstall key. Returns 0, the error of
// the native open (then nothing is written) or the error of the 32-bit open (the Class element
// then holds the native view only).
win::LSTATUS DumpRegistryApplications(Registry& registry, RegistryRoot root,
                                      std::u16string_view nativePath,
                                      Xml_Maker_StraightThrough& writer);

// Writes the subkeys of an open key (as Application elements, each with its own subkeys and
// values, at any depth), then its values. Subkeys are opened with KEY_READ plus `extraAccess`
// unless that is NoExtraAccess. Works without recursion, so a registry nested arbitrarily deep
// cannot exhaust the stack.
void DumpRegistryKey(RegistryKey& key, Xml_Maker_StraightThrough& writer,
                     std::uint32_t extraAccess);

// Writes one value as a Value element: strings and numbers as text, multi-strings as Items,
// other types as a fixed text. A value without a name (the key's default) is written only when
// it is a multi-string.
void WriteRegistryValue(std::u16string_view name, std::uint32_t type, const std::uint8_t* data,
                        std::uint32_t size, Xml_Maker_StraightThrough& writer);

// A Value element with Name and Data; nothing when the name is empty.
void WriteNamedValue(std::u16string_view name, std::u16string_view text,
                     Xml_Maker_StraightThrough& writer);

// The strings of multi-string data: up to an empty string, to fewer than 3 bytes left or to a
// string without terminator, whichever comes first (the strings before it are kept).
std::vector<std::u16string> SplitMultiString(const std::uint8_t* data, std::uint32_t size);
