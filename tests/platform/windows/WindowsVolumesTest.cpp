/*
 * Checks the platform's drive, file and device-control calls against what the system reports
 * through other routes. Each test makes its own volumes object through MakeWindowsVolumes and
 * calls it directly, with no shared state between tests. Drive letters are compared bit by bit
 * with the system's logical-drive mask. File sizes are compared with std::filesystem. Device
 * controls are checked for their output size and content, and for the error codes they give.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/TextEncoding.h"
#include "platform/volumes/Volumes.h"
#include "platform/windows/volumes/WindowsVolumes.h"
#include "tests/platform/windows/SystemReadings.h"

namespace {

namespace fs = std::filesystem;

// The storage device's number: its device type, then its number and its partition's, 32 bits
// each.
constexpr std::uint32_t kStorageDeviceNumberControl =
    win::ControlCode(0x2D, 0x420, win::METHOD_BUFFERED, win::FILE_ANY_ACCESS);
// The answer's size in bytes; the device-control test asks for more than this and expects the
// output to be cut down to exactly this many.
constexpr std::uint32_t kStorageDeviceNumberBytes = 12;

TEST(WindowsVolumes, DrivesAreTheLettersTheSystemMarksAndCIsFixed) {
    std::unique_ptr<Volumes> volumes = MakeWindowsVolumes();
    std::vector<std::u16string> roots;
    ASSERT_TRUE(volumes->GetLogicalDriveStrings(roots));
    // The letters' mask read another way.
    std::uint32_t mask = system_readings::LogicalDriveMask();
    // Built up from the listed roots in the same bit layout as the mask, so the two can be
    // compared whole.
    std::uint32_t listed = 0;
    for (const std::u16string& root : roots) {
        // Each root must be exactly a letter, a colon and a backslash, as in "C:\".
        ASSERT_EQ(root.size(), 3u) << Utf16ToUtf8(root);
        ASSERT_EQ(root.substr(1), u":\\");
        ASSERT_TRUE(root[0] >= u'A' && root[0] <= u'Z') << Utf16ToUtf8(root);
        // Letter A is bit 0, so "D:\" sets bit 3, adding 8 to the value.
        listed |= 1u << (root[0] - u'A');
    }
    // Equality means every drive in the mask is listed and nothing else is.
    EXPECT_EQ(listed, mask);
    EXPECT_NE(std::find(roots.begin(), roots.end(), u"C:\\"), roots.end());
    EXPECT_EQ(volumes->GetDriveType(u"C:\\"), win::DRIVE_FIXED);
    // Checks only the first letter missing from the mask, then stops; if all 26 letters are in
    // use, nothing is checked here.
    for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
        if (!(mask & (1u << (letter - u'A')))) {
            std::u16string root = std::u16string(1, letter) + u":\\";
            EXPECT_EQ(volumes->GetDriveType(root), win::DRIVE_NO_ROOT_DIR) << Utf16ToUtf8(root);
            break;
        }
    }
}

TEST(WindowsVolumes, FilesExistAndHaveTheirSizeButFoldersHaveNone) {
    std::unique_ptr<Volumes> volumes = MakeWindowsVolumes();
    std::u16string folder = system_readings::SystemFolder();
    std::u16string kernel = folder + u"\\kernel32.dll";
    EXPECT_TRUE(volumes->FileExists(folder));
    EXPECT_TRUE(volumes->FileExists(kernel));
    EXPECT_FALSE(volumes->FileExists(folder + u"\\QuorvaneAbsent.dll"));

    // The size is compared with std::filesystem's reading of the same file.
    std::optional<std::uint64_t> size = volumes->FileSize(kernel);
    ASSERT_TRUE(size);
    // Each char16_t is copied into a wchar_t one by one; this matches the text because wchar_t
    // holds 16-bit UTF-16 units on Windows.
    EXPECT_EQ(*size, fs::file_size(fs::path(std::wstring(kernel.begin(), kernel.end()))));
    // A folder has no size, so the optional comes back empty, as it does for a missing file.
    EXPECT_FALSE(volumes->FileSize(folder));
    EXPECT_FALSE(volumes->FileSize(folder + u"\\QuorvaneAbsent.dll"));
}

// Without the maker's restore driver the volume's own driver does not know its code; Wine's
// answers that with ERROR_NOT_SUPPORTED.
TEST(WindowsVolumes, RestoreDriversQueryFailsWithoutTheDriver) {
    std::unique_ptr<Volumes> volumes = MakeWindowsVolumes();
    std::vector<std::uint8_t> output;
    win::ErrorCode error = 0;
    EXPECT_FALSE(
        volumes->DeviceIoControl(u"\\\\.\\C:", kRestoreSealedDrivesControl, {}, 4, output, error));
    EXPECT_EQ(error, win::ERROR_NOT_SUPPORTED);
    // A failed control leaves the output vector empty.
    EXPECT_TRUE(output.empty());
}

TEST(WindowsVolumes, VolumeAnswersAControlItKnows) {
    std::unique_ptr<Volumes> volumes = MakeWindowsVolumes();
    std::vector<std::uint8_t> output;
    win::ErrorCode error = 0;
    // The output room is 16 bytes more than the answer needs.
    ASSERT_TRUE(volumes->DeviceIoControl(u"\\\\.\\C:", kStorageDeviceNumberControl, {},
                                         kStorageDeviceNumberBytes + 16, output, error))
        << error;
    ASSERT_EQ(output.size(), kStorageDeviceNumberBytes);
    // The first 32 bits are read little-endian, so bytes 0x01 0x02 0x00 0x00 would give 0x0201.
    EXPECT_EQ(output[0] | output[1] << 8 | output[2] << 16 | output[3] << 24,
              static_cast<int>(win::FILE_DEVICE_DISK));
}

TEST(WindowsVolumes, DeviceThatDoesNotExistFailsToOpen) {
    std::unique_ptr<Volumes> volumes = MakeWindowsVolumes();
    std::vector<std::uint8_t> output;
    win::ErrorCode error = 0;
    EXPECT_FALSE(volumes->DeviceIoControl(u"\\\\.\\QuorvaneAbsentDevice",
                                          kRestoreSealedDrivesControl, {}, 4, output, error));
    // A name that matches no device fails when it is opened, before any control is sent.
    EXPECT_EQ(error, win::ERROR_FILE_NOT_FOUND);
}

}  // namespace
