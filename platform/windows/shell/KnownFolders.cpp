/*
 * Gives the user's and the machine's standard folders, and the running program's own file and
 * folder, as UTF-8 paths, or nothing when the system cannot give them. The four folder functions
 * share KnownFolder, which owns the shell's task-allocated answer through TaskMemoryDeleter.
 * ProgramFile and ProgramFolder share ModulePath, and the folder is the file's path cut at its
 * last separator.
 */
#include "platform/shell/KnownFolders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <memory>

#include "platform/windows/WideText.h"

namespace shell {

namespace {

// Lets unique_ptr hand the shell's string back to CoTaskMemFree, the allocator it came from.
struct TaskMemoryDeleter {
    void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};

std::optional<std::string> KnownFolder(REFKNOWNFOLDERID id, DWORD flags) {
    wchar_t* found = nullptr;
    HRESULT result = SHGetKnownFolderPath(id, flags, nullptr, &found);
    // The path is the caller's to free even when the call failed.
    std::unique_ptr<wchar_t, TaskMemoryDeleter> path(found);
    if (FAILED(result) || !path) {
        return std::nullopt;
    }
    return windows_text::ToUtf8(path.get());
}

}  // namespace

// Only the documents folder is created when it is missing; the others are asked for with no flags.
std::optional<std::string> DocumentsFolder() {
    return KnownFolder(FOLDERID_Documents, KF_FLAG_CREATE);
}

std::optional<std::string> UserConfigFolder() {
    return KnownFolder(FOLDERID_RoamingAppData, 0);
}

std::optional<std::string> UserDataFolder() {
    return KnownFolder(FOLDERID_LocalAppData, 0);
}

std::optional<std::string> SystemConfigFolder() {
    return KnownFolder(FOLDERID_ProgramData, 0);
}

namespace {

// The running program's module path; paths may be longer than MAX_PATH, so the buffer grows
// until the whole name fits.
std::optional<std::wstring> ModulePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return std::nullopt;
        }
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        // Doubling from MAX_PATH gives 260, 520 and so on up to 16640 and then 33280; a name that
        // still fills 33280 characters gives nothing.
        if (path.size() >= 32768) {
            return std::nullopt;
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace

std::optional<std::string> ProgramFile() {
    std::optional<std::wstring> path = ModulePath();
    if (!path) {
        return std::nullopt;
    }
    return windows_text::ToUtf8(*path);
}

std::optional<std::string> ProgramFolder() {
    std::optional<std::wstring> path = ModulePath();
    if (!path) {
        return std::nullopt;
    }
    // Either separator counts: C:\Tools\app.exe gives C:\Tools, and C:\app.exe gives C: without
    // its backslash.
    std::wstring::size_type separator = path->find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return std::nullopt;
    }
    return windows_text::ToUtf8(std::wstring_view(*path).substr(0, separator));
}

}  // namespace shell
