/*
 * Starts a program with its standard output and error on two anonymous pipes, reads both until the
 * child closes them, then waits for it to end and keeps its exit status. Pipe owns both handle
 * ends; RunProgram hands the write ends to the child and must close its own copies before reading,
 * or the reads never finish. Status stays -1 when a pipe or the process cannot be made, or the
 * wait runs out.
 */
#include "tests/app/windows/ProgramRun.h"

#include <windows.h>

#include <thread>

namespace {

// Both ends of a pipe; the child's end is inherited, ours is not.
struct Pipe {
    HANDLE ours = nullptr;
    HANDLE child = nullptr;

    bool Open() {
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!CreatePipe(&ours, &child, &inherited, 0)) {
            return false;
        }
        // Only the write end is inherited; our read end stays out of the child.
        return SetHandleInformation(ours, HANDLE_FLAG_INHERIT, 0) != 0;
    }
    // While this process still holds a write end, ReadFile never reports the end of the pipe, so
    // ReadAll would wait forever.
    void CloseChildEnd() {
        if (child) {
            CloseHandle(child);
            child = nullptr;
        }
    }
    ~Pipe() {
        CloseChildEnd();
        if (ours) {
            CloseHandle(ours);
        }
    }
};

std::string ReadAll(HANDLE from) {
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    // The loop ends when ReadFile fails, as it does on a pipe once every write end is closed; the
    // bytes are kept untranslated.
    while (ReadFile(from, buffer, sizeof(buffer), &got, nullptr) && got > 0) {
        bytes.append(buffer, got);
    }
    return bytes;
}

std::wstring ProgramFolder() {
    wchar_t module[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path(module, length);
    // Keeps the trailing separator, so a file name can be appended directly.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

}  // namespace

std::wstring Quoted(const std::wstring& path) {
    return L"\"" + path + L"\"";
}

ProgramRun RunProgram(const std::wstring& program, const std::wstring& arguments) {
    ProgramRun run;
    Pipe output;
    Pipe errors;
    if (!output.Open() || !errors.Open()) {
        return run;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output.child;
    startup.hStdError = errors.child;
    std::wstring commandLine = Quoted(program) + L" " + arguments;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                        nullptr, &startup, &process)) {
        return run;
    }
    output.CloseChildEnd();
    errors.CloseChildEnd();
    // Errors drain on a second thread: a child blocked on a full error pipe would otherwise never
    // close its output, and the read below would never return.
    std::thread errorReader([&] { run.errors = ReadAll(errors.ours); });
    run.output = ReadAll(output.ours);
    errorReader.join();
    DWORD status = 0;
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process.hProcess, &status)) {
        run.status = static_cast<int>(status);
    } else {
        TerminateProcess(process.hProcess, 1);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

ProgramRun RunCli(const std::wstring& arguments) {
    return RunProgram(ProgramFolder() + L"quorvane-cli.exe", arguments);
}

ProgramRun RunRegTool(const std::wstring& arguments) {
    return RunProgram(L"C:\\windows\\system32\\reg.exe", arguments);
}
