/*
 * Keeps the fixed list of classes a scan collects, each paired with the id of the progress text
 * shown meanwhile, and hands it out as a read-only span.
 */
#include "collect/ScanSteps.h"

#include "resources/StringIds.h"

namespace {

// Twenty entries; their order is the order in which classes are collected and written, so moving
// one moves its section in the report.
constexpr ScanStep kScanSteps[] = {
    {u"Win32_ComputerSystem", string_id::kCollectingComputerSystem},
    {u"Win32_DesktopMonitor", string_id::kCollectingDesktopMonitor},
    {u"Win32_DiskDrive", string_id::kCollectingDiskDrive},
    {u"Win32_FloppyDrive", string_id::kCollectingFloppyDrive},
    {u"Win32_CDROMDrive", string_id::kCollectingCdromDrive},
    {u"Win32_LogicalDisk", string_id::kCollectingLogicalDisk},
    {u"Win32_PhysicalMemory", string_id::kCollectingPhysicalMemory},
    {u"Win32_CacheMemory", string_id::kCollectingCacheMemory},
    {u"Win32_Processor", string_id::kCollectingProcessor},
    {u"Win32_BIOS", string_id::kCollectingBios},
    {u"Win32_BaseBoard", string_id::kCollectingBaseBoard},
    {u"Win32_MotherboardDevice", string_id::kCollectingMotherboardDevice},
    {u"Win32_OnBoardDevice", string_id::kCollectingOnBoardDevice},
    {u"Win32_Bus", string_id::kCollectingBus},
    {u"Win32_IRQResource", string_id::kCollectingIrqResource},
    {u"Win32_IDEController", string_id::kCollectingIdeController},
    {u"Win32_SCSIController", string_id::kCollectingScsiController},
    {u"Win32_NetworkAdapterConfiguration", string_id::kCollectingNetworkAdapterConfiguration},
    {u"Win32_OperatingSystem", string_id::kCollectingOperatingSystem},
    {u"Win32_Process", string_id::kCollectingProcess},
};

}  // namespace

// The span views the static array itself, so it stays valid for the whole program and nothing is
// copied.
std::span<const ScanStep> ScanSteps() {
    return kScanSteps;
}
