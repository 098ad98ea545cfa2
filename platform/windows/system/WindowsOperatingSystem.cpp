#include "platform/windows/system/WindowsOperatingSystem.h"

#include <windows.h>

#include "platform/windows/WideText.h"

// <windows.h> names the ANSI or wide functions by our methods' names; the methods are ours here.
#undef GetVersionEx
#undef GetSystemDirectory
#undef ExpandEnvironmentStrings

namespace {

// The most characters, terminator included, one expansion gives: the system cuts a longer one
// to this without saying so.
constexpr DWORD kExpansionLimit = 32767;

class WindowsOperatingSystem : public OperatingSystem {
public:
    bool GetVersionEx(OsVersionInfo& version) override {
        OSVERSIONINFOW info{};
        info.dwOSVersionInfoSize = sizeof(info);
        if (!GetVersionExW(&info)) {
            return false;
        }
        version.platformId = info.dwPlatformId;
        version.majorVersion = info.dwMajorVersion;
        version.minorVersion = info.dwMinorVersion;
        version.buildNumber = info.dwBuildNumber;
        std::wstring_view servicePack(info.szCSDVersion, std::size(info.szCSDVersion));
        version.csdVersion = windows_text::ToUtf16(servicePack.substr(0, servicePack.find(L'\0')));
        return true;
    }

    std::optional<std::u16string> GetSystemDirectory() override {
        // The first call gives the room needed, the terminator included, when MAX_PATH is short.
        std::wstring folder(MAX_PATH, L'\0');
        UINT length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
        if (length >= folder.size()) {
            folder.assign(length, L'\0');
            length = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
        }
        if (length == 0 || length >= folder.size()) {
            return std::nullopt;
        }
        folder.resize(length);
        return windows_text::ToUtf16(folder);
    }

    std::optional<std::u16string> ExpandEnvironmentStrings(std::u16string_view text) override {
        std::wstring source = windows_text::FromUtf16(text);
        DWORD needed = ExpandEnvironmentStringsW(source.c_str(), nullptr, 0);
        // An expansion that fills the whole limit may have been cut: it is no expansion.
        if (needed == 0 || needed >= kExpansionLimit) {
            return std::nullopt;
        }
        std::wstring expanded(needed, L'\0');
        DWORD written = ExpandEnvironmentStringsW(source.c_str(), expanded.data(), needed);
        if (written == 0 || written > needed) {
            return std::nullopt;
        }
        expanded.resize(written - 1);
        return windows_text::ToUtf16(expanded);
    }
};

}  // namespace

std::unique_ptr<OperatingSystem> MakeWindowsOperatingSystem() {
    return std::make_unique<WindowsOperatingSystem>();
}
