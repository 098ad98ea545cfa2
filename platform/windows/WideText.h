#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text at the edge of the Windows API, whose wide characters are UTF-16 code units.
namespace windows_text {

// A UTF-8 path or name as the wide functions take it; nothing for bytes that are not UTF-8.
std::optional<std::wstring> ToWide(std::string_view utf8);

// Report text as the wide functions take it. A string ends at its first NUL for them.
std::wstring FromUtf16(std::u16string_view text);

// Wide text from the system as UTF-8.
std::string ToUtf8(std::wstring_view wide);

// Wide text from the system as the report's UTF-16.
std::u16string ToUtf16(std::wstring_view wide);

}  // namespace windows_text
