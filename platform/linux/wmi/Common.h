#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/SystemFiles.h"
#include "platform/wmi/Variant.h"

// Small pieces the class readers share: value making with NULL for what cannot be told, and
// the facts several classes repeat.
namespace linux_wmi {

std::u16string Wide(std::string_view utf8);

Variant Text(std::string_view utf8);
Variant TextOrNull(const std::optional<std::string>& utf8);
Variant Uint32OrNull(const std::optional<std::uint32_t>& value);  // VT_I4, as uint32 travels
Variant Uint16OrNull(const std::optional<std::uint16_t>& value);  // VT_I4
Variant BoolOrNull(const std::optional<bool>& value);
// 64-bit numbers travel as decimal text.
Variant Uint64OrNull(const std::optional<std::uint64_t>& value);
// A CIM datetime, yyyymmddHHMMSS.mmmmmmsUUU, in local time with its offset from UTC in minutes.
Variant DateTimeOrNull(const std::optional<std::time_t>& when);
std::u16string CimDateTime(std::time_t when);

// The host name as set, qualified or not: the kernel's answer, else the file it keeps it in.
std::optional<std::string> HostName(const SystemFiles& files);
// The computer's name as the system classes show it (Name, CSName): the short host name in
// upper case; empty when there is no host name.
std::string ComputerNameOf(std::string_view hostName);
std::string ComputerName(const SystemFiles& files);

}  // namespace linux_wmi
