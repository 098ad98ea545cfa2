/*
 * Converts UTF-8 to the ANSI code page in two steps, UTF-8 to wide text and then wide text to the
 * code page, sizing the result with a first call.
 */
#include "platform/windows/mail/AnsiText.h"

#include <windows.h>

#include "platform/windows/WideText.h"

std::optional<std::string> ToAnsiCodePage(std::string_view utf8) {
    std::optional<std::wstring> wide = windows_text::ToWide(utf8);
    if (!wide) {
        return std::nullopt;
    }
    // Answered here, because the conversion call fails on a length of zero.
    if (wide->empty()) {
        return std::string();
    }
    int wideLength = static_cast<int>(wide->size());
    int length =
        WideCharToMultiByte(CP_ACP, 0, wide->data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return std::nullopt;
    }
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide->data(), wideLength, ansi.data(), length, nullptr, nullptr);
    return ansi;
}
