/*
 * Fixes the numbers by which string resources are found; each id picks its block through
 * StringBlockNumber and its slot through id % kStringsPerBlock.
 */
#pragma once

// Numbers of the string resources, as the resource scripts define them.
namespace string_id {

// For example, 136 lies in block 136 / 16 + 1 = 9 at position 136 % 16 = 8, so these ids share one
// block with kProductTitle at position 15.
inline constexpr unsigned kSaveAccessDenied = 136;
inline constexpr unsigned kViewerErrorCaption = 137;
inline constexpr unsigned kViewerErrorText = 138;
inline constexpr unsigned kInvalidEmail = 139;
inline constexpr unsigned kProductTitle = 143;
// 144 starts a new block: 144 / 16 + 1 = 10, position 0. Block 10 holds ids 144 through 159, which
// ends at kCollectingCacheMemory.
inline constexpr unsigned kSendFailed = 144;
inline constexpr unsigned kMenuHelp = 145;
inline constexpr unsigned kMenuCheckForUpdates = 146;
inline constexpr unsigned kMenuAbout = 147;
inline constexpr unsigned kNoWmi = 148;
inline constexpr unsigned kSendSucceeded = 149;
inline constexpr unsigned kMailSubject = 150;
inline constexpr unsigned kMailNote = 151;
inline constexpr unsigned kCollectingComputerSystem = 152;
inline constexpr unsigned kCollectingDesktopMonitor = 153;
inline constexpr unsigned kCollectingDiskDrive = 154;
inline constexpr unsigned kCollectingFloppyDrive = 155;
inline constexpr unsigned kCollectingCdromDrive = 156;
inline constexpr unsigned kCollectingLogicalDisk = 157;
inline constexpr unsigned kCollectingPhysicalMemory = 158;
inline constexpr unsigned kCollectingCacheMemory = 159;
inline constexpr unsigned kCollectingProcessor = 160;
inline constexpr unsigned kCollectingBios = 161;
inline constexpr unsigned kCollectingBaseBoard = 162;
inline constexpr unsigned kCollectingMotherboardDevice = 163;
inline constexpr unsigned kCollectingOnBoardDevice = 164;
inline constexpr unsigned kCollectingBus = 165;
inline constexpr unsigned kCollectingIrqResource = 166;
inline constexpr unsigned kCollectingIdeController = 167;
inline constexpr unsigned kCollectingScsiController = 168;
inline constexpr unsigned kCollectingOperatingSystem = 169;
inline constexpr unsigned kCollectingProcess = 170;
inline constexpr unsigned kCollectingNetworkAdapterConfiguration = 171;
inline constexpr unsigned kCollectingInstalledApplications = 172;
inline constexpr unsigned kCollectingMakerSoftware = 173;
inline constexpr unsigned kSaveNoSpace = 174;
inline constexpr unsigned kDateGenerated = 175;
// 182 / 16 + 1 = 12 at position 6, so these two ids lie in another block than kDateGenerated,
// whose 175 gives block 11, position 15.
inline constexpr unsigned kOpenIncorrectFormat = 182;
inline constexpr unsigned kOpenCorrupted = 183;

}  // namespace string_id
