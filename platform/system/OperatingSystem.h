#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The operating system's own facts as the maker sections ask for them: its platform and
// version, its system folder and its environment.

// <windows.h> makes some of these names macros; they are set aside while ours are
// declared, so a Windows implementation can include both.
#pragma push_macro("VER_PLATFORM_WIN32s")
#undef VER_PLATFORM_WIN32s
#pragma push_macro("VER_PLATFORM_WIN32_WINDOWS")
#undef VER_PLATFORM_WIN32_WINDOWS
#pragma push_macro("VER_PLATFORM_WIN32_NT")
#undef VER_PLATFORM_WIN32_NT

namespace win {

inline constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

}  // namespace win
#pragma pop_macro("VER_PLATFORM_WIN32_NT")
#pragma pop_macro("VER_PLATFORM_WIN32_WINDOWS")
#pragma pop_macro("VER_PLATFORM_WIN32s")

// What GetVersionEx fills in.
struct OsVersionInfo {
    // Not a Windows platform: a system that is no Windows says so rather than pass for one.
    static constexpr std::uint32_t kNotWindows = 0xFFFFFFFF;

    std::uint32_t platformId = 0;  // VER_PLATFORM_WIN32_NT, ..., or kNotWindows
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    std::uint32_t buildNumber = 0;
    std::u16string csdVersion;  // Windows: the service pack; elsewhere the system's own name
};

class OperatingSystem {
public:
    virtual ~OperatingSystem() = default;
    // GetVersionEx: false when the version cannot be read.
    virtual bool GetVersionEx(OsVersionInfo& version) = 0;
    // GetSystemDirectory, such as C:\WINDOWS\system32; none when it cannot be read (or the
    // system has none).
    virtual std::optional<std::u16string> GetSystemDirectory() = 0;
    // ExpandEnvironmentStrings: every %NAME% of a set variable (name without regard to case)
    // replaced by its value; a reference to an unset variable, and a lone %, stay as written.
    // None when the expansion fails.
    virtual std::optional<std::u16string> ExpandEnvironmentStrings(std::u16string_view text) = 0;
};
