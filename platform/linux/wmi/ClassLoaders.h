#pragma once

#include <memory>

#include "platform/linux/SystemFiles.h"
#include "platform/wmi/MemoryWbem.h"

// The twenty classes as this machine fills them, each read from `files` when asked for. A class
// whose sources are missing has no instances; it never fails.
WmiClass LoadWin32_ComputerSystem(const SystemFiles& files);
WmiClass LoadWin32_DesktopMonitor(const SystemFiles& files);
WmiClass LoadWin32_DiskDrive(const SystemFiles& files);
WmiClass LoadWin32_FloppyDrive(const SystemFiles& files);
WmiClass LoadWin32_CDROMDrive(const SystemFiles& files);
WmiClass LoadWin32_LogicalDisk(const SystemFiles& files);
WmiClass LoadWin32_PhysicalMemory(const SystemFiles& files);
WmiClass LoadWin32_CacheMemory(const SystemFiles& files);
WmiClass LoadWin32_Processor(const SystemFiles& files);
WmiClass LoadWin32_BIOS(const SystemFiles& files);
WmiClass LoadWin32_BaseBoard(const SystemFiles& files);
WmiClass LoadWin32_MotherboardDevice(const SystemFiles& files);
WmiClass LoadWin32_OnBoardDevice(const SystemFiles& files);
WmiClass LoadWin32_Bus(const SystemFiles& files);
WmiClass LoadWin32_IRQResource(const SystemFiles& files);
WmiClass LoadWin32_IDEController(const SystemFiles& files);
WmiClass LoadWin32_SCSIController(const SystemFiles& files);
WmiClass LoadWin32_NetworkAdapterConfiguration(const SystemFiles& files);
WmiClass LoadWin32_OperatingSystem(const SystemFiles& files);
WmiClass LoadWin32_Process(const SystemFiles& files);

// All of them by class name (compared without regard to case, as the service does).
std::shared_ptr<WmiClassSource> MakeLinuxWmiClassSource(SystemFiles files);
