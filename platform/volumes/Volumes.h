#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/LastError.h"

// The machine's file system as Windows names it: the lettered drives and their types, files by
// their path (compared without regard to case where the system does so), and the I/O control
// codes a volume's driver answers. Read-only.

// <windows.h> makes some of these names macros; they are set aside while ours are
// declared, so a Windows implementation can include both.
#pragma push_macro("DRIVE_UNKNOWN")
#undef DRIVE_UNKNOWN
#pragma push_macro("DRIVE_NO_ROOT_DIR")
#undef DRIVE_NO_ROOT_DIR
#pragma push_macro("DRIVE_REMOVABLE")
#undef DRIVE_REMOVABLE
#pragma push_macro("DRIVE_FIXED")
#undef DRIVE_FIXED
#pragma push_macro("DRIVE_REMOTE")
#undef DRIVE_REMOTE
#pragma push_macro("DRIVE_CDROM")
#undef DRIVE_CDROM
#pragma push_macro("DRIVE_RAMDISK")
#undef DRIVE_RAMDISK
#pragma push_macro("ERROR_PATH_NOT_FOUND")
#undef ERROR_PATH_NOT_FOUND
#pragma push_macro("ERROR_NOT_SUPPORTED")
#undef ERROR_NOT_SUPPORTED
#pragma push_macro("ERROR_INSUFFICIENT_BUFFER")
#undef ERROR_INSUFFICIENT_BUFFER
#pragma push_macro("FILE_DEVICE_DISK")
#undef FILE_DEVICE_DISK
#pragma push_macro("METHOD_BUFFERED")
#undef METHOD_BUFFERED
#pragma push_macro("FILE_ANY_ACCESS")
#undef FILE_ANY_ACCESS

namespace win {

inline constexpr std::uint32_t DRIVE_UNKNOWN = 0;
inline constexpr std::uint32_t DRIVE_NO_ROOT_DIR = 1;
inline constexpr std::uint32_t DRIVE_REMOVABLE = 2;
inline constexpr std::uint32_t DRIVE_FIXED = 3;
inline constexpr std::uint32_t DRIVE_REMOTE = 4;
inline constexpr std::uint32_t DRIVE_CDROM = 5;
inline constexpr std::uint32_t DRIVE_RAMDISK = 6;

inline constexpr ErrorCode ERROR_PATH_NOT_FOUND = 3;
inline constexpr ErrorCode ERROR_NOT_SUPPORTED = 50;
inline constexpr ErrorCode ERROR_INSUFFICIENT_BUFFER = 122;

inline constexpr std::uint32_t FILE_DEVICE_DISK = 0x00000007;
inline constexpr std::uint32_t METHOD_BUFFERED = 0;
inline constexpr std::uint32_t FILE_ANY_ACCESS = 0;

// The CTL_CODE macro's arithmetic.
constexpr std::uint32_t ControlCode(std::uint32_t deviceType, std::uint32_t function,
                                    std::uint32_t method, std::uint32_t access) {
    return (deviceType << 16) | (access << 14) | (function << 2) | method;
}

}  // namespace win
#pragma pop_macro("FILE_ANY_ACCESS")
#pragma pop_macro("METHOD_BUFFERED")
#pragma pop_macro("FILE_DEVICE_DISK")
#pragma pop_macro("ERROR_INSUFFICIENT_BUFFER")
#pragma pop_macro("ERROR_NOT_SUPPORTED")
#pragma pop_macro("ERROR_PATH_NOT_FOUND")
#pragma pop_macro("DRIVE_RAMDISK")
#pragma pop_macro("DRIVE_CDROM")
#pragma pop_macro("DRIVE_REMOTE")
#pragma pop_macro("DRIVE_FIXED")
#pragma pop_macro("DRIVE_REMOVABLE")
#pragma pop_macro("DRIVE_NO_ROOT_DIR")
#pragma pop_macro("DRIVE_UNKNOWN")

// The restore driver's query of the sealed drives: no input, a 4-byte drive-letter mask back.
inline constexpr std::uint32_t kRestoreSealedDrivesControl =
    win::ControlCode(win::FILE_DEVICE_DISK, 0x803, win::METHOD_BUFFERED, win::FILE_ANY_ACCESS);

class Volumes {
public:
    virtual ~Volumes() = default;
    // GetLogicalDriveStrings: the roots ("C:\") in the order the system lists them; false when
    // they cannot be read. A system without drive letters lists none and succeeds.
    virtual bool GetLogicalDriveStrings(std::vector<std::u16string>& roots) = 0;
    // GetDriveType of a root: DRIVE_FIXED and the others; DRIVE_NO_ROOT_DIR for a root that is
    // not listed.
    virtual std::uint32_t GetDriveType(std::u16string_view root) = 0;

    // Whether a file or folder of that path exists (its attributes can be read).
    virtual bool FileExists(std::u16string_view path) = 0;
    // The size in bytes of the file; none when it does not exist or cannot be read.
    virtual std::optional<std::uint64_t> FileSize(std::u16string_view path) = 0;

    // Opens the device `devicePath` (such as \\.\C:) with no access rights and no sharing and
    // sends it `controlCode` with `input`; true with the bytes it returns (at most
    // `outputCapacity`) in `output`, false with `lastError` set when opening or the control
    // fails, as on a machine whose driver does not know the code.
    virtual bool DeviceIoControl(std::u16string_view devicePath, std::uint32_t controlCode,
                                 const std::vector<std::uint8_t>& input,
                                 std::uint32_t outputCapacity, std::vector<std::uint8_t>& output,
                                 win::ErrorCode& lastError) = 0;
};
