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

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::error_code& error) {
    error.clear();
    std::optional<std::wstring> target = windows_text::ToWide(path);
    std::optional<std::wstring> folder = windows_text::ToWide(ParentFolder(path));
    if (!target || !folder) {
        error = std::error_code(ERROR_INVALID_NAME, std::system_category());
        return false;
    }
    std::wstring temporary;
    WindowsHandle file = CreateTemporaryIn(*folder, temporary);
    if (!file) {
        error = LastError();
        return false;
    }
    auto discard = [&] {
        error = LastError();
        file.Close();
        DeleteFileW(temporary.c_str());
        return false;
    };
    if (!WriteAll(file.Get(), bytes) || !FlushFileBuffers(file.Get()) || !file.Close()) {
        return discard();
    }
    if (!MoveFileExW(temporary.c_str(), target->c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = LastError();
        DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace file_access
