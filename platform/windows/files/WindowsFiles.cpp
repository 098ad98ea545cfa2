#include <windows.h>

#include <random>

#include "base/FileAccess.h"
#include "platform/files/ReplaceFile.h"
#include "platform/windows/WideText.h"
#include "platform/windows/WindowsHandle.h"

namespace file_access {

namespace {

std::error_code LastError() {
    return std::error_code(static_cast<int>(GetLastError()), std::system_category());
}

std::error_code ErrorOf(DWORD error) {
    return std::error_code(static_cast<int>(error), std::system_category());
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    // WriteFile takes 32-bit counts; larger contents go in pieces.
    constexpr std::size_t kPiece = 1u << 30;
    while (!bytes.empty()) {
        DWORD piece = static_cast<DWORD>(std::min(bytes.size(), kPiece));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), piece, &written, nullptr) || written == 0) {
            return false;
        }
        bytes.remove_prefix(written);
    }
    return true;
}

std::wstring FolderOf(const std::wstring& path) {
    std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return L".";
    }
    return separator == 0 ? path.substr(0, 1) : path.substr(0, separator);
}

// A new file of a name no other file has, in `folder`. The name is short, so that a target
// name as long as the folder allows still works.
WindowsHandle CreateTemporaryIn(const std::wstring& folder, std::wstring& temporary) {
    static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = L".qvr-";
        for (int i = 0; i < 8; ++i) {
            name += kLetters[random() % (sizeof kLetters / sizeof kLetters[0] - 1)];
        }
        temporary = folder + L"\\" + name;
        WindowsHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS) {
            return file;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return WindowsHandle();
}

// Writes the content to a new hidden file in `folder`, flushed to the disk and closed.
bool WriteTemporary(const std::wstring& folder, std::string_view bytes, std::wstring& temporary,
                    std::error_code& error) {
    WindowsHandle file = CreateTemporaryIn(folder, temporary);
    if (!file) {
        error = LastError();
        return false;
    }
    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get()) || !file.Close()) {
        error = LastError();
        file.Close();
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

// The file `path` finally names, a link followed (or refused, as `links` says); `exists` is
// false for a name that names nothing yet. What exists must be a regular file that is not
// read-only: devices such as NUL and folders are never replaced.
bool ResolveTarget(const std::wstring& path, LinkUse links, std::wstring& target, bool& exists,
                   std::error_code& error) {
    target = path;
    exists = false;
    DWORD own = GetFileAttributesW(path.c_str());
    bool isLink = own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT);
    if (isLink && links == LinkUse::Refuse) {
        error = MakeErrorCode(TargetRefusal::SymbolicLink);
        return false;
    }
    // Opened through any link, without access to the content, to learn what it is.
    WindowsHandle file(CreateFileW(path.c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        DWORD code = GetLastError();
        if (!isLink && (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)) {
            return true;
        }
        error = ErrorOf(code);
        return false;
    }
    exists = true;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file.Get()) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        error = MakeErrorCode(TargetRefusal::NotARegularFile);
        return false;
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        error = ErrorOf(ERROR_ACCESS_DENIED);
        return false;
    }
    if (isLink) {
        DWORD length = GetFinalPathNameByHandleW(file.Get(), nullptr, 0, FILE_NAME_NORMALIZED);
        std::wstring final(length, L'\0');
        length = length == 0 ? 0
                             : GetFinalPathNameByHandleW(file.Get(), final.data(), length,
                                                         FILE_NAME_NORMALIZED);
        if (length == 0 || length >= final.size()) {
            error = LastError();
            return false;
        }
        final.resize(length);
        target = final;
    }
    return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::error_code& error,
                 LinkUse links) {
    error.clear();
    std::optional<std::wstring> wide = windows_text::ToWide(path);
    if (!wide) {
        error = ErrorOf(ERROR_INVALID_NAME);
        return false;
    }
    std::wstring target;
    bool exists = false;
    if (!ResolveTarget(*wide, links, target, exists, error)) {
        return false;
    }
    // Beside the final target, so that the move stays within one volume.
    std::wstring temporary;
    if (!WriteTemporary(FolderOf(target), bytes, temporary, error)) {
        return false;
    }
    if (!MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

bool CreateNewFile(const std::string& path, std::string_view bytes, std::error_code& error) {
    error.clear();
    std::optional<std::wstring> target = windows_text::ToWide(path);
    if (!target) {
        error = ErrorOf(ERROR_INVALID_NAME);
        return false;
    }
    std::wstring temporary;
    if (!WriteTemporary(FolderOf(*target), bytes, temporary, error)) {
        return false;
    }
    // Without MOVEFILE_REPLACE_EXISTING the move fails on any name that is taken.
    if (!MoveFileExW(temporary.c_str(), target->c_str(), MOVEFILE_WRITE_THROUGH)) {
        DWORD code = GetLastError();
        DeleteFileW(temporary.c_str());
        error = code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS
                    ? std::make_error_code(std::errc::file_exists)
                    : ErrorOf(code);
        return false;
    }
    return true;
}

}  // namespace file_access
