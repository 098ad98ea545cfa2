#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the tests of the machine's Windows implementations read of the system another way, from a
// file of its own: where <windows.h> is included our Windows-named constants cannot be spelt.
namespace system_readings {

// Runs the system's own registry tool with `arguments`, by its full path so that no other
// program of that name answers; its exit status, or 0x80000000 with the error when it cannot
// start.
std::uint32_t RunRegTool(const std::u16string& arguments);

// The drive letters the system marks in use, bit 0 for A.
std::uint32_t LogicalDriveMask();

std::u16string SystemFolder();
std::u16string WindowsFolder();

// Whether the path names a folder.
bool IsFolder(const std::u16string& path);

// This process's id, for names no test program running beside it uses.
std::uint32_t ProcessId();

// The address this program's own image is loaded at.
std::uint64_t ProgramImageAddress();

// Asks the service manager to start the service; true when it starts or already runs.
bool StartSystemService(const std::u16string& name);

// The names of the Win32 services the manager says are running now.
std::vector<std::u16string> RunningServiceNames();

// Leaves `error` as the thread's last error, as an earlier call would.
void LeaveLastError(std::uint32_t error);

}  // namespace system_readings
