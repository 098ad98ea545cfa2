/*
 * Connects the mail layer to three system sources: WIN.INI settings read with GetProfileStringW,
 * the MAPI profile list, and the Simple MAPI library.
 */
#include "platform/windows/mail/WindowsMailSystem.h"

#include <windows.h>

#include <optional>
#include <string>

#include "platform/windows/WideText.h"
#include "platform/windows/mail/MapiProfiles.h"
#include "platform/windows/mail/SimpleMapiLibrary.h"

namespace {

// Longer values are none that this program reads; they are cut there.
constexpr DWORD kLongestSetting = 1024;

}  // namespace

std::string WindowsMailSystem::MailSetting(std::string_view key, std::string_view defaultValue) {
    std::optional<std::wstring> wideKey = windows_text::ToWide(key);
    std::optional<std::wstring> wideDefault = windows_text::ToWide(defaultValue);
    // A key or default that is not UTF-8, or an empty key, gives back the default as passed,
    // without asking the system.
    if (!wideKey || !wideDefault || wideKey->empty()) {
        return std::string(defaultValue);
    }
    wchar_t value[kLongestSetting] = {};
    // The returned count excludes the terminating NUL, so the view holds exactly the copied text.
    DWORD length =
        GetProfileStringW(L"Mail", wideKey->c_str(), wideDefault->c_str(), value, kLongestSetting);
    return windows_text::ToUtf8(std::wstring_view(value, length));
}

std::vector<std::string> WindowsMailSystem::ProfileNames() {
    return ListMapiProfiles();
}

std::unique_ptr<MailLibrary> WindowsMailSystem::LoadMailLibrary() {
    return SimpleMapiLibrary::Load();
}
