/*
 * Wraps the Win32 calls the Windows tests need as plain functions over fixed-width integers and
 * UTF-16 strings. Each function opens and closes its own handles within the call and keeps no
 * state between calls.
 */
#include "tests/platform/windows/SystemReadings.h"

#include <windows.h>

namespace system_readings {

std::uint32_t RunRegTool(const std::u16string& arguments) {
    std::wstring commandLine =
        L"C:\\windows\\system32\\reg.exe " + std::wstring(arguments.begin(), arguments.end());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, hence the mutable buffer from data(). No
    // handles are inherited and no window is shown.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                        nullptr, nullptr, &startup, &process)) {
        return GetLastError() | 0x80000000;
    }
    // Waits without a limit, so a tool that never exits hangs the calling test.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return status;
}

std::uint32_t LogicalDriveMask() {
    return GetLogicalDrives();
}

std::u16string SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    // On failure the call returns 0 and the string is empty. On success the length excludes the
    // terminating NUL.
    return std::u16string(folder, folder + length);
}

std::u16string WindowsFolder() {
    wchar_t folder[MAX_PATH] = {};
    UINT length = GetWindowsDirectoryW(folder, MAX_PATH);
    return std::u16string(folder, folder + length);
}

bool IsFolder(const std::u16string& path) {
    std::wstring wide(path.begin(), path.end());
    DWORD attributes = GetFileAttributesW(wide.c_str());
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a missing path has
    // to be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::uint32_t ProcessId() {
    return GetCurrentProcessId();
}

std::uint64_t ProgramImageAddress() {
    // The module handle of the executable is the address its image is loaded at.
    return reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
}

bool StartSystemService(const std::u16string& name) {
    std::wstring wideName(name.begin(), name.end());
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) {
        return false;
    }
    SC_HANDLE service = OpenServiceW(manager, wideName.c_str(), SERVICE_START);
    // GetLastError is read straight after StartServiceW fails, before any handle is closed, so no
    // later call can overwrite it. A service that cannot be opened counts as not started.
    bool started = service && (StartServiceW(service, 0, nullptr) ||
                               GetLastError() == ERROR_SERVICE_ALREADY_RUNNING);
    if (service) {
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return started;
}

std::vector<std::u16string> RunningServiceNames() {
    std::vector<std::u16string> names;
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE);
    if (!manager) {
        return names;
    }
    DWORD needed = 0;
    DWORD count = 0;
    DWORD resume = 0;
    // This first call has no buffer and only learns, in needed, how many bytes the list takes.
    EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE, nullptr, 0,
                          &needed, &count, &resume, nullptr);
    std::vector<BYTE> buffer(needed);
    // The resume handle is reset so that the second call lists from the first service again.
    resume = 0;
    if (needed > 0 &&
        EnumServicesStatusExW(manager, SC_ENUM_PROCESS_INFO, SERVICE_WIN32, SERVICE_ACTIVE,
                              buffer.data(), needed, &needed, &count, &resume, nullptr)) {
        const auto* services = reinterpret_cast<const ENUM_SERVICE_STATUS_PROCESSW*>(buffer.data());
        for (DWORD i = 0; i < count; ++i) {
            // SERVICE_ACTIVE also admits services that are starting or stopping, so only those
            // fully running are kept.
            if (services[i].ServiceStatusProcess.dwCurrentState == SERVICE_RUNNING) {
                std::wstring name = services[i].lpServiceName;
                names.emplace_back(name.begin(), name.end());
            }
        }
    }
    CloseServiceHandle(manager);
    return names;
}

void LeaveLastError(std::uint32_t error) {
    SetLastError(error);
}

}  // namespace system_readings
