#include "platform/windows/version/WindowsVersionResources.h"

#include <windows.h>

#include <array>
#include <cstdio>

#include "platform/windows/WideText.h"

// <windows.h> names the ANSI or wide function by our method's name; the method is ours here.
#undef GetFileVersionInfo

namespace {

// A resource's length is a 16-bit field, so the system's copy of one (with its room for the
// ANSI forms) stays far below this; a larger answer is no version resource.
constexpr DWORD kVersionInfoLimit = 1u << 20;

// VerQueryValue finds a string only by its name, so the names version resources carry are asked
// for in each block.
constexpr std::array<const wchar_t*, 12> kStringNames = {
    L"Comments",     L"CompanyName",    L"FileDescription", L"FileVersion",
    L"InternalName", L"LegalCopyright", L"LegalTrademarks", L"OriginalFilename",
    L"PrivateBuild", L"ProductName",    L"ProductVersion",  L"SpecialBuild",
};

// A value of the resource by its sub-block path; none when the resource has no such value.
std::optional<std::pair<const void*, UINT>> Query(const std::vector<std::uint8_t>& info,
                                                  const std::wstring& subBlock) {
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), subBlock.c_str(), &value, &length) || value == nullptr) {
        return std::nullopt;
    }
    return std::pair<const void*, UINT>(value, length);
}

std::vector<std::uint32_t> Translations(const std::vector<std::uint8_t>& info) {
    std::vector<std::uint32_t> translations;
    auto found = Query(info, L"\\VarFileInfo\\Translation");
    if (!found) {
        return translations;
    }
    const auto* words = static_cast<const WORD*>(found->first);
    for (UINT i = 0; i + 1 < found->second / sizeof(WORD); i += 2) {
        translations.push_back(static_cast<std::uint32_t>(words[i]) << 16 | words[i + 1]);
    }
    return translations;
}

std::u16string BlockName(std::uint32_t translation) {
    wchar_t name[9] = {};
    std::swprintf(name, 9, L"%08X", static_cast<unsigned>(translation));
    return windows_text::ToUtf16(name);
}

std::map<std::u16string, std::u16string> Strings(const std::vector<std::uint8_t>& info,
                                                 const std::u16string& block) {
    std::map<std::u16string, std::u16string> strings;
    for (const wchar_t* name : kStringNames) {
        std::wstring path = L"\\StringFileInfo\\" + windows_text::FromUtf16(block) + L"\\" + name;
        auto found = Query(info, path);
        if (!found) {
            continue;
        }
        // The length counts characters, the terminator with them; the text ends at its first NUL.
        std::wstring_view text(static_cast<const wchar_t*>(found->first), found->second);
        text = text.substr(0, text.find(L'\0'));
        strings.emplace(windows_text::ToUtf16(name), windows_text::ToUtf16(text));
    }
    return strings;
}

std::optional<FixedFileVersion> Fixed(const std::vector<std::uint8_t>& info) {
    auto found = Query(info, L"\\");
    if (!found || found->second != sizeof(VS_FIXEDFILEINFO)) {
        return std::nullopt;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found->first);
    return FixedFileVersion{fixed->dwFileVersionMS, fixed->dwFileVersionLS,
                            fixed->dwProductVersionMS, fixed->dwProductVersionLS};
}

class WindowsVersionResources : public VersionResources {
public:
    std::optional<VersionResource> GetFileVersionInfo(std::u16string_view filePath) override {
        std::wstring path = windows_text::FromUtf16(filePath);
        DWORD ignored = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0 || size > kVersionInfoLimit) {
            return std::nullopt;
        }
        std::vector<std::uint8_t> info(size);
        if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
            return std::nullopt;
        }
        VersionResource resource;
        resource.translations = Translations(info);
        for (std::uint32_t translation : resource.translations) {
            std::u16string block = BlockName(translation);
            std::map<std::u16string, std::u16string> strings = Strings(info, block);
            if (!strings.empty()) {
                resource.strings.emplace(block, std::move(strings));
            }
        }
        resource.fixed = Fixed(info);
        return resource;
    }
};

}  // namespace

std::unique_ptr<VersionResources> MakeWindowsVersionResources() {
    return std::make_unique<WindowsVersionResources>();
}
