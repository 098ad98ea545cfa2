/*
 * Tests the Windows file-writing helpers and the mapping of error codes to file error causes.
 * ReplaceFile must write a new file or replace an old one whole. It must refuse folders and
 * read-only files and leave them untouched, with no temporary left beside the target.
 * CreateNewFile must never write over a taken name. Each fixture test works in its own temporary
 * folder, and counting that folder's entries shows that no stray files were left.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/files/FileError.h"
#include "platform/files/ReplaceFile.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so embedded NUL bytes and line endings come back as written.
std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Gives the path as UTF-8 bytes in a std::string, the form the file helpers take.
std::string Utf8(const fs::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::size_t EntriesIn(const fs::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
        ++count;
    }
    return count;
}

class ReplaceFileTest : public ::testing::Test {
protected:
    // Fails each test at the start when the temporary folder could not be made, since every test
    // writes into it.
    void SetUp() override { ASSERT_FALSE(folder.Path().empty()); }
    TemporaryFolder folder{"quorvane-replace"};
};

TEST_F(ReplaceFileTest, WritesANewFileAndReplacesAnOldOneWhole) {
    // A name outside the ANSI code page shows that the path reaches the system as UTF-16.
    const fs::path target = folder.Path() / u8"Bericht \u00fcber \u65e5\u672c.qvr";
    std::error_code error;
    // The length 11 keeps the embedded NUL, which a plain string literal would be cut at.
    ASSERT_TRUE(file_access::ReplaceFile(Utf8(target), std::string("first\0bytes", 11), error))
        << error.message();
    EXPECT_EQ(FileText(target), std::string("first\0bytes", 11));

    // A shorter second text must leave none of the first behind, so the file is replaced whole
    // rather than overwritten in place.
    ASSERT_TRUE(file_access::ReplaceFile(Utf8(target), "second", error)) << error.message();
    EXPECT_EQ(FileText(target), "second");
    // Nothing but the target is left beside it.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST_F(ReplaceFileTest, FailuresLeaveTheOldFileAndNoTemporary) {
    const fs::path folderTarget = folder.Path() / "a folder";
    fs::create_directory(folderTarget);
    std::ofstream(folderTarget / "inside") << "kept";
    std::error_code error;
    // The folder named as the target holds a file, and the refusal must leave both in place.
    EXPECT_FALSE(file_access::ReplaceFile(Utf8(folderTarget), "x", error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(fs::is_directory(folderTarget));
    EXPECT_EQ(FileText(folderTarget / "inside"), "kept");
    // One entry means only the folder itself remains, with no temporary beside it.
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);

    const fs::path missing = folder.Path() / "missing" / "report.qvr";
    // The parent folder does not exist, which must be reported as a bad path.
    EXPECT_FALSE(file_access::ReplaceFile(Utf8(missing), "x", error));
    EXPECT_EQ(FileErrorCauseOf(error), FileErrorCause::BadPath) << error.value();
    EXPECT_EQ(EntriesIn(folder.Path()), 1u);
}

TEST_F(ReplaceFileTest, AReadOnlyFileOrAFolderIsRefusedAndLeftAsItIs) {
    const fs::path readOnly = folder.Path() / "read-only.qvr";
    std::ofstream(readOnly) << "kept";
    ASSERT_TRUE(SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    fs::create_directory(folder.Path() / "folder.qvr");
    const struct {
        fs::path target;
        bool refusedForWhatItIs;  // else access denied, as the system says it
    } cases[] = {
        {readOnly, false},
        {folder.Path() / "folder.qvr", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.target));
        std::error_code error;
        EXPECT_FALSE(file_access::ReplaceFile(Utf8(c.target), "new", error));
        // Both targets give access denied as the cause, but only the folder counts as refused for
        // what it is.
        EXPECT_EQ(file_access::IsTargetRefusal(error), c.refusedForWhatItIs) << error.message();
        EXPECT_EQ(FileErrorCauseOf(error), FileErrorCause::AccessDenied) << error.message();
        // The two entries are the read-only file and the folder, so neither attempt left a
        // temporary.
        EXPECT_EQ(EntriesIn(folder.Path()), 2u);
    }
    EXPECT_EQ(FileText(readOnly), "kept");
    SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(ReplaceFileTest, ANewFileNeverTakesATakenName) {
    const fs::path taken = folder.Path() / "taken.qvr";
    std::ofstream(taken) << "first";
    fs::create_directory(folder.Path() / "folder.qvr");
    for (const fs::path& target : {taken, folder.Path() / "folder.qvr"}) {
        SCOPED_TRACE(Utf8(target));
        std::error_code error;
        EXPECT_FALSE(file_access::CreateNewFile(Utf8(target), "second", error));
        // A folder of the same name counts as taken too, and both give file_exists.
        EXPECT_EQ(error, std::errc::file_exists) << error.message();
    }
    EXPECT_EQ(FileText(taken), "first");

    std::error_code error;
    const fs::path fresh = folder.Path() / "fresh.qvr";
    ASSERT_TRUE(file_access::CreateNewFile(Utf8(fresh), "bytes", error)) << error.message();
    EXPECT_EQ(FileText(fresh), "bytes");
    // The three entries are the taken file, the folder and the new file.
    EXPECT_EQ(EntriesIn(folder.Path()), 3u);
}

TEST(FileErrorCause, FollowsTheSystemsCodesAndTheGenericOnes) {
    const struct {
        std::error_code error;
        FileErrorCause cause;
    } cases[] = {
        {{}, FileErrorCause::None},
        {{ERROR_FILE_NOT_FOUND, std::system_category()}, FileErrorCause::FileNotFound},
        {{ERROR_PATH_NOT_FOUND, std::system_category()}, FileErrorCause::BadPath},
        {{ERROR_INVALID_NAME, std::system_category()}, FileErrorCause::BadPath},
        {{ERROR_ACCESS_DENIED, std::system_category()}, FileErrorCause::AccessDenied},
        {{ERROR_SHARING_VIOLATION, std::system_category()}, FileErrorCause::AccessDenied},
        {{ERROR_TOO_MANY_OPEN_FILES, std::system_category()}, FileErrorCause::TooManyOpenFiles},
        {{ERROR_DISK_FULL, std::system_category()}, FileErrorCause::DiskFull},
        {{ERROR_HANDLE_DISK_FULL, std::system_category()}, FileErrorCause::DiskFull},
        {{ERROR_CRC, std::system_category()}, FileErrorCause::HardIo},
        {{ERROR_NOT_SUPPORTED, std::system_category()}, FileErrorCause::Generic},
        {std::make_error_code(std::errc::no_such_file_or_directory), FileErrorCause::FileNotFound},
        {std::make_error_code(std::errc::is_a_directory), FileErrorCause::AccessDenied},
        {std::make_error_code(std::errc::file_too_large), FileErrorCause::DiskFull},
        {std::make_error_code(std::errc::io_error), FileErrorCause::HardIo},
        {std::make_error_code(std::errc::invalid_argument), FileErrorCause::Generic},
        {file_access::MakeErrorCode(file_access::TargetRefusal::NotARegularFile),
         FileErrorCause::AccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.category().name() + std::string(" ") +
                     std::to_string(c.error.value()));
        EXPECT_EQ(FileErrorCauseOf(c.error), c.cause);
    }
}

}  // namespace
