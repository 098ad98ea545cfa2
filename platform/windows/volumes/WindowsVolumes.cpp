/*
 * Answers the Volumes interface from the drive list, file attribute and device control functions,
 * turning UTF-16 paths into wide text and back. Each method that touches a drive holds a
 * CriticalErrorsQuiet for the length of its call, so a drive without its medium fails the call
 * instead of prompting. WindowsVolumes keeps no state between calls, and MakeWindowsVolumes hands
 * out a fresh one.
 */
#include "platform/windows/volumes/WindowsVolumes.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsHandle.h"
#include "platform/windows/WindowsResults.h"

// <windows.h> names the ANSI or wide functions by our methods' names; the methods are ours here.
#undef GetLogicalDriveStrings
#undef GetDriveType

namespace {

// A drive without its medium (an empty card reader) would otherwise make the system ask the user
// to insert one: the calls that touch a drive run with that box turned off for this thread.
class CriticalErrorsQuiet {
public:
    // A failed switch leaves quiet false, so the destructor restores nothing.
    CriticalErrorsQuiet() { quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS, &previous) != 0; }
    ~CriticalErrorsQuiet() {
        if (quiet) {
            SetThreadErrorMode(previous, nullptr);
        }
    }
    // Copying is barred so that the earlier mode is put back only once.
    CriticalErrorsQuiet(const CriticalErrorsQuiet&) = delete;
    CriticalErrorsQuiet& operator=(const CriticalErrorsQuiet&) = delete;

private:
    DWORD previous = 0;
    bool quiet = false;
};

class WindowsVolumes : public Volumes {
public:
    bool GetLogicalDriveStrings(std::vector<std::u16string>& roots) override {
        // The list starts empty, so a failure returns no roots.
        roots.clear();
        // The list can grow between asking its size and reading it: then it is asked again.
        std::wstring list;
        // With the error cleared first, a length of 0 and no error set means there are no drives
        // rather than a failure.
        SetLastError(ERROR_SUCCESS);
        DWORD length = GetLogicalDriveStringsW(0, nullptr);
        // Too small a buffer gives the size needed, terminators included; a buffer that fits gives
        // the characters written without the final NUL. With two drives, 9 is asked for, then 8
        // are written, and 8 <= 9 ends the loop.
        while (length > list.size()) {
            list.assign(length, L'\0');
            length = GetLogicalDriveStringsW(static_cast<DWORD>(list.size()), list.data());
        }
        if (length == 0 && GetLastError() != ERROR_SUCCESS) {
            return false;
        }
        std::wstring_view rest(list.data(), length);
        while (!rest.empty() && rest.front() != L'\0') {
            std::wstring_view root = rest.substr(0, rest.find(L'\0'));
            roots.push_back(windows_text::ToUtf16(root));
            rest.remove_prefix(std::min(rest.size(), root.size() + 1));
        }
        return true;
    }

    std::uint32_t GetDriveType(std::u16string_view root) override {
        std::wstring wideRoot = windows_text::FromUtf16(root);
        CriticalErrorsQuiet quiet;
        return GetDriveTypeW(wideRoot.c_str());
    }

    bool FileExists(std::u16string_view path) override {
        std::wstring widePath = windows_text::FromUtf16(path);
        CriticalErrorsQuiet quiet;
        // A directory counts as existing too, since any attributes do.
        return GetFileAttributesW(widePath.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    std::optional<std::uint64_t> FileSize(std::u16string_view path) override {
        std::wstring widePath = windows_text::FromUtf16(path);
        CriticalErrorsQuiet quiet;
        WIN32_FILE_ATTRIBUTE_DATA attributes{};
        if (!GetFileAttributesExW(widePath.c_str(), GetFileExInfoStandard, &attributes) ||
            (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return std::nullopt;
        }
        // A high part of 1 and a low part of 0 give 4294967296.
        return static_cast<std::uint64_t>(attributes.nFileSizeHigh) << 32 | attributes.nFileSizeLow;
    }

    bool DeviceIoControl(std::u16string_view devicePath, std::uint32_t controlCode,
                         const std::vector<std::uint8_t>& input, std::uint32_t outputCapacity,
                         std::vector<std::uint8_t>& output, win::ErrorCode& lastError) override {
        // Every failure leaves output empty, and lastError is written only when a call fails.
        output.clear();
        std::wstring widePath = windows_text::FromUtf16(devicePath);
        CriticalErrorsQuiet quiet;
        // With no access asked for, the device is opened for queries only, without read or write
        // rights.
        WindowsHandle device(CreateFileW(widePath.c_str(), 0, 0, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!device) {
            lastError = windows_results::LastError();
            return false;
        }
        // A capacity of zero passes no output buffer at all.
        std::vector<std::uint8_t> answer(outputCapacity);
        DWORD returned = 0;
        // The call reads its input without changing it.
        void* in = input.empty() ? nullptr : const_cast<std::uint8_t*>(input.data());
        if (!::DeviceIoControl(device.Get(), controlCode, in, static_cast<DWORD>(input.size()),
                               answer.empty() ? nullptr : answer.data(), outputCapacity, &returned,
                               nullptr)) {
            lastError = windows_results::LastError();
            return false;
        }
        // The answer is cut to the bytes the call reports it wrote.
        answer.resize(std::min<DWORD>(returned, outputCapacity));
        output = std::move(answer);
        return true;
    }
};

}  // namespace

std::unique_ptr<Volumes> MakeWindowsVolumes() {
    return std::make_unique<WindowsVolumes>();
}
