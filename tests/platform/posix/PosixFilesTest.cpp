#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/files/FileError.h"
#include "platform/files/ReplaceFile.h"
#include "platform/posix/PosixErrors.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class ReplaceFileTest : public ::testing::Test {
protected:
    std::string Content(const std::filesystem::path& path) const {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Everything in the folder but the named files: a temporary left behind shows here.
    int OtherEntries(std::initializer_list<const char*> expected) const {
        int others = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            bool known = false;
            for (const char* name : expected) {
                known = known || entry.path().filename() == name;
            }
            others += known ? 0 : 1;
        }
        return others;
    }
    mode_t ModeOf(const std::filesystem::path& path) const {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    TemporaryFolder test_{"replace-file"};
    const std::filesystem::path& folder_ = test_.Path();
};

TEST_F(ReplaceFileTest, WritesANewFileWithTheUsersDefaultPermissions) {
    mode_t previous = umask(027);
    std::error_code error;
    bool written = file_access::ReplaceFile((folder_ / "new.qvr").string(), "bytes", error);
    umask(previous);
    ASSERT_TRUE(written) << error.message();
    EXPECT_EQ(Content(folder_ / "new.qvr"), "bytes");
    EXPECT_EQ(ModeOf(folder_ / "new.qvr"), 0640u);
    EXPECT_EQ(OtherEntries({"new.qvr"}), 0);
}

TEST_F(ReplaceFileTest, ReplacesAFileAndKeepsItsPermissions) {
    std::filesystem::path target = folder_ / "old.qvr";
    std::ofstream(target) << "old content, longer than the new";
    chmod(target.c_str(), 0604);
    std::error_code error;
    ASSERT_TRUE(file_access::ReplaceFile(target.string(), "new", error)) << error.message();
    EXPECT_EQ(Content(target), "new");
    EXPECT_EQ(ModeOf(target), 0604u);
    EXPECT_EQ(OtherEntries({"old.qvr"}), 0);
}

TEST_F(ReplaceFileTest, FailureLeavesWhatWasThereAndNothingElse) {
    struct Case {
        const char* name;
        std::string target;
        FileErrorCause cause;
    } cases[] = {
        {"missing folder", (folder_ / "missing" / "r.qvr").string(), FileErrorCause::FileNotFound},
        {"a folder as target", (folder_ / "sub").string(), FileErrorCause::AccessDenied},
    };
    std::filesystem::create_directory(folder_ / "sub");
    std::ofstream(folder_ / "sub" / "kept") << "kept";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        EXPECT_FALSE(file_access::ReplaceFile(c.target, "bytes", error));
        EXPECT_TRUE(error);
        EXPECT_EQ(FileErrorCauseOf(error), c.cause) << error.message();
        EXPECT_EQ(OtherEntries({"sub"}), 0);
        EXPECT_EQ(Content(folder_ / "sub" / "kept"), "kept");
    }
}

TEST(FileErrorCause, SystemAndGenericCodesGiveTheSameCause) {
    struct Case {
        int error;
        FileErrorCause cause;
    } cases[] = {
        {EACCES, FileErrorCause::AccessDenied},     {EROFS, FileErrorCause::AccessDenied},
        {ENOSPC, FileErrorCause::DiskFull},         {EDQUOT, FileErrorCause::DiskFull},
        {ENOENT, FileErrorCause::FileNotFound},     {ENAMETOOLONG, FileErrorCause::BadPath},
        {EMFILE, FileErrorCause::TooManyOpenFiles}, {EIO, FileErrorCause::HardIo},
        {EINVAL, FileErrorCause::Generic},          {0, FileErrorCause::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileErrorCauseFromErrno(c.error), c.cause) << c.error;
        EXPECT_EQ(FileErrorCauseOf(std::error_code(c.error, std::system_category())), c.cause);
        EXPECT_EQ(FileErrorCauseOf(std::error_code(c.error, std::generic_category())), c.cause);
    }
}

}  // namespace
