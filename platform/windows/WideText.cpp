/*
 * Converts between the system's wide text and UTF-16 or UTF-8. Wide and UTF-16 text are copied one
 * code unit at a time.
 */
#include "platform/windows/WideText.h"

#include "base/TextEncoding.h"

namespace windows_text {

// This equal size makes every unit-by-unit copy below exact, with no truncation.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16");

std::optional<std::wstring> ToWide(std::string_view utf8) {
    std::optional<std::u16string> wide = Utf8ToUtf16(utf8);
    if (!wide) {
        return std::nullopt;
    }
    return std::wstring(wide->begin(), wide->end());
}

std::wstring FromUtf16(std::u16string_view text) {
    return std::wstring(text.begin(), text.end());
}

std::string ToUtf8(std::wstring_view wide) {
    return Utf16ToUtf8(ToUtf16(wide));
}

std::u16string ToUtf16(std::wstring_view wide) {
    return std::u16string(wide.begin(), wide.end());
}

}  // namespace windows_text
