/*
 * Helpers that turn optional facts into Variants, with NULL when a fact is absent. They also build
 * the CIM datetime text and take the computer name from the host name. Numbers follow fixed forms:
 * 32- and 16-bit values as I4, 64-bit values as decimal text.
 */
#include "platform/linux/wmi/Common.h"

#include <cstdio>

#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "platform/linux/wmi/SysfsValues.h"

namespace linux_wmi {

std::u16string Wide(std::string_view utf8) {
    // Bytes that are not UTF-8 (a process name, a label) are shown one character per byte.
    return Utf8OrLatin1ToUtf16(utf8);
}

Variant Text(std::string_view utf8) {
    return Variant::Bstr(Wide(utf8));
}

Variant TextOrNull(const std::optional<std::string>& utf8) {
    return utf8 ? Text(*utf8) : Variant::Null();
}

Variant Uint32OrNull(const std::optional<std::uint32_t>& value) {
    // Values above 2147483647 keep their bits and come out negative: 4294967295 becomes -1.
    return value ? Variant::I4(static_cast<std::int32_t>(*value)) : Variant::Null();
}

Variant Uint16OrNull(const std::optional<std::uint16_t>& value) {
    return value ? Variant::I4(*value) : Variant::Null();
}

Variant BoolOrNull(const std::optional<bool>& value) {
    return value ? Variant::Bool(*value) : Variant::Null();
}

Variant Uint64OrNull(const std::optional<std::uint64_t>& value) {
    // 18446744073709551615 travels as the text "18446744073709551615".
    return value ? Text(std::to_string(*value)) : Variant::Null();
}

std::u16string CimDateTime(std::time_t when) {
    std::tm local{};
    // localtime_r also fills tm_gmtoff, the zone's offset east of UTC in seconds at that moment.
    localtime_r(&when, &local);
    long offsetMinutes = local.tm_gmtoff / 60;
    char text[96];
    // The offset is written as a sign and three digits of minutes. 5 hours 30 minutes east gives
    // "+330", and one hour west gives "-060". The fractional seconds are always zero.
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d.000000%c%03ld", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  offsetMinutes < 0 ? '-' : '+',
                  offsetMinutes < 0 ? -offsetMinutes : offsetMinutes);
    return Wide(text);
}

Variant DateTimeOrNull(const std::optional<std::time_t>& when) {
    return when ? Variant::Bstr(CimDateTime(*when)) : Variant::Null();
}

std::optional<std::string> HostName(const SystemFiles& files) {
    // The kernel's answer is tried first. The file is read only when that gives none.
    if (std::optional<std::string> name = files.Calls().HostName()) {
        return name;
    }
    return ReadTrimmed(files, "/proc/sys/kernel/hostname");
}

std::string ComputerNameOf(std::string_view hostName) {
    // Keeps everything before the first dot and upper-cases it: "host.lan" becomes "HOST". A name
    // without a dot is kept whole.
    std::string name(hostName.substr(0, hostName.find('.')));
    for (char& c : name) {
        c = UpperAsciiLetter(c);
    }
    return name;
}

std::string ComputerName(const SystemFiles& files) {
    // No host name gives an empty computer name.
    return ComputerNameOf(HostName(files).value_or(""));
}

}  // namespace linux_wmi
