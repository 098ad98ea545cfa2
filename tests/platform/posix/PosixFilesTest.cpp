/*
 * Tests file_access::ReplaceFile and CreateNewFile against the real file system. Each test works
 * in a fresh temporary folder and checks file content, permission bits and, through OtherEntries,
 * that no temporary file is left beside the target. The ReplaceFile cases cover new files made
 * under the umask, permissions that are kept, refused targets such as folders, fifos and read-only
 * files, symbolic links that are followed or refused, and writes cut short by a file size limit.
 * The CreateNewFile cases check that an existing name of any kind is never taken and that racing
 * writers leave one whole file.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/FileError.h"
#include "platform/files/ReplaceFile.h"
#include "platform/posix/PosixErrors.h"
#include "tests/support/TemporaryFolder.h"

namespace {

class ReplaceFileTest : public ::testing::Test {
protected:
    // Reads the whole file as raw bytes, so the comparisons see exactly what was written.
    std::string Content(const std::filesystem::path& path) const {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Everything in the folder but the named files: a temporary left behind shows here.
    int OtherEntries(std::initializer_list<const char*> expected) const {
        int others = 0;
        // An entry counts unless its file name matches one of expected; listing a name twice in
        // expected does no harm.
        for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
            bool known = false;
            for (const char* name : expected) {
                known = known || entry.path().filename() == name;
            }
            others += known ? 0 : 1;
        }
        return others;
    }
    // stat follows links, so a link reports the mode of the file it names. The mask keeps the
    // permission, setuid, setgid and sticky bits and drops the file type.
    mode_t ModeOf(const std::filesystem::path& path) const {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    TemporaryFolder test_{"replace-file"};
    // A reference into test_, which is valid because test_ is declared, and so constructed, first.
    const std::filesystem::path& folder_ = test_.Path();
};

TEST_F(ReplaceFileTest, WritesANewFileWithTheUsersDefaultPermissions) {
    // 0666 & ~027 is 0640, so finding 0640 below shows the new file's mode is left to the umask.
    // The old mask is restored before any assertion can end the test early.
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
    // The old content is longer than the new, so a replacement that only overwrote in place would
    // leave the old tail and fail the equality below.
    std::ofstream(target) << "old content, longer than the new";
    // A umask would not normally produce 0604, so finding it afterwards shows the mode was carried
    // over from the old file.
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
    // The folder used as a target holds a file, whose content afterwards shows the folder was not
    // replaced.
    std::filesystem::create_directory(folder_ / "sub");
    std::ofstream(folder_ / "sub" / "kept") << "kept";
    // OtherEntries is checked after each case, so a temporary left behind by either failure is
    // caught at once.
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

TEST_F(ReplaceFileTest, TargetsThatAreNoWritableRegularFileAreRefusedAndLeftAsTheyAre) {
    namespace fs = std::filesystem;
    fs::create_directory(folder_ / "folder");
    std::ofstream(folder_ / "folder" / "kept") << "kept";
    // The fifo is refused for what it is; opening it for writing could block, so it must not be
    // opened.
    ASSERT_EQ(mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    // The device itself is never the target here: a link to it shows that it would be refused,
    // and a mistake would replace the link, not the device.
    fs::create_symlink("/dev/null", folder_ / "to-device");
    // read-only.qvr is refused directly, while to-read-only reaches a 0400 file through a link, so
    // that refusal has to come from the file behind the link.
    std::ofstream(folder_ / "read-only.qvr") << "old";
    chmod((folder_ / "read-only.qvr").c_str(), 0444);
    std::ofstream(folder_ / "behind-read-only.qvr") << "old";
    chmod((folder_ / "behind-read-only.qvr").c_str(), 0400);
    fs::create_symlink("behind-read-only.qvr", folder_ / "to-read-only");
    const char* const everything[] = {"folder",        "fifo",         "to-device",
                                      "read-only.qvr", "to-read-only", "behind-read-only.qvr"};

    // refusedForWhatItIs separates refusals by file kind, which IsTargetRefusal recognises, from
    // plain permission refusals; both report the AccessDenied cause.
    const struct {
        const char* name;
        bool refusedForWhatItIs;  // else refused as read-only, with the system's access denied
    } cases[] = {
        {"folder", true},         {"fifo", true},          {"to-device", true},
        {"read-only.qvr", false}, {"to-read-only", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        EXPECT_FALSE(file_access::ReplaceFile((folder_ / c.name).string(), "bytes", error));
        EXPECT_EQ(file_access::IsTargetRefusal(error), c.refusedForWhatItIs) << error.message();
        EXPECT_EQ(FileErrorCauseOf(error), FileErrorCause::AccessDenied) << error.message();
        // All six names must still be the only entries after every case.
        EXPECT_EQ(OtherEntries({everything[0], everything[1], everything[2], everything[3],
                                everything[4], everything[5]}),
                  0);
    }
    EXPECT_TRUE(fs::is_directory(folder_ / "folder"));
    EXPECT_EQ(Content(folder_ / "folder" / "kept"), "kept");
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(folder_ / "fifo")));
    EXPECT_TRUE(fs::is_symlink(folder_ / "to-device"));
    // /dev/null itself must still be a character device, not just the link to it.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(Content(folder_ / "read-only.qvr"), "old");
    EXPECT_EQ(ModeOf(folder_ / "read-only.qvr"), 0444u);
    EXPECT_EQ(Content(folder_ / "behind-read-only.qvr"), "old");
    EXPECT_TRUE(fs::is_symlink(folder_ / "to-read-only"));
}

TEST_F(ReplaceFileTest, ALinkStaysALinkAndTheFileItNamesReceivesTheBytes) {
    namespace fs = std::filesystem;
    fs::create_directory(folder_ / "real");
    const fs::path real = folder_ / "real" / "report.qvr";
    // Each pass first rewrites real with "old" and mode 0640 and then builds its link. The end of
    // the loop removes link and second, so the next case starts clean.
    const struct {
        const char* name;
        bool replacesAFile;  // else the link names nothing yet
        std::function<void()> make;
    } cases[] = {
        {"relative link", true, [&] { fs::create_symlink("real/report.qvr", folder_ / "link"); }},
        {"absolute link", true, [&] { fs::create_symlink(real, folder_ / "link"); }},
        {"link to a link", true,
         [&] {
             fs::create_symlink("report.qvr", folder_ / "real" / "second");
             fs::create_symlink("real/second", folder_ / "link");
         }},
        {"link to nothing yet", false,
         [&] {
             // The loop has just recreated real, so it is removed here to leave the link dangling;
             // ReplaceFile must then create the file the link names. The mode is not checked for
             // this case because there was no earlier mode to keep.
             fs::remove(real);
             fs::create_symlink("real/report.qvr", folder_ / "link");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(real) << "old";
        chmod(real.c_str(), 0640);
        c.make();
        std::error_code error;
        ASSERT_TRUE(file_access::ReplaceFile((folder_ / "link").string(), "new", error))
            << error.message();
        EXPECT_TRUE(fs::is_symlink(folder_ / "link"));
        EXPECT_EQ(Content(real), "new");
        EXPECT_EQ(OtherEntries({"link", "real"}), 0);
        std::size_t inReal = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_ / "real")) {
            ++inReal;
        }
        // second exists only in the link-to-a-link case, so real holds two entries there and one
        // otherwise.
        EXPECT_EQ(inReal, fs::exists(folder_ / "real" / "second") ? 2u : 1u);
        if (c.replacesAFile) {
            EXPECT_EQ(ModeOf(real), 0640u) << "a replaced file keeps its permissions";
        }
        fs::remove(folder_ / "link");
        fs::remove(folder_ / "real" / "second");
    }
}

TEST_F(ReplaceFileTest, ALinkIsNeverWrittenThroughWhereLinksAreRefused) {
    namespace fs = std::filesystem;
    std::ofstream(folder_ / "elsewhere") << "kept";
    fs::create_symlink("elsewhere", folder_ / "index.html");
    std::error_code error;
    EXPECT_FALSE(file_access::ReplaceFile((folder_ / "index.html").string(), "page", error,
                                          file_access::LinkUse::Refuse));
    // LinkUse::Refuse turns a link at the target into the SymbolicLink refusal, even though the
    // link names an existing file.
    EXPECT_EQ(error, file_access::MakeErrorCode(file_access::TargetRefusal::SymbolicLink));
    EXPECT_TRUE(fs::is_symlink(folder_ / "index.html"));
    EXPECT_EQ(Content(folder_ / "elsewhere"), "kept");
    EXPECT_EQ(OtherEntries({"elsewhere", "index.html"}), 0);
}

// A write that stops half way, by a full disk or by the process being killed, leaves the old
// file whole and nothing beside it. A file size limit stops it at the same point each time:
// the write fails (as on a full disk) where the signal is ignored, and kills the process where
// it is not.
TEST_F(ReplaceFileTest, AWriteStoppedHalfWayLeavesTheOldFileAndNothingElse) {
    const std::filesystem::path target = folder_ / "report.qvr";
    // One mebibyte is far beyond the 4096-byte file size limit set in the child, so every write
    // stops part of the way.
    const std::string bytes(1 << 20, 'n');
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "disk full");
        std::ofstream(target) << "old report";
        // The limit is set in a forked child so that it never binds the test process; the child
        // reports only through its exit status.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No core file is written when the child is killed by SIGXFSZ.
            rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
            rlimit small{4096, 4096};
            setrlimit(RLIMIT_FSIZE, &small);
            // With SIGXFSZ ignored, the write past the limit fails with EFBIG instead of killing
            // the process, and the child expects ReplaceFile to report this as DiskFull.
            signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
            std::error_code error;
            bool written = file_access::ReplaceFile(target.string(), bytes, error);
            // _exit skips the test framework's teardown and static destructors in the forked copy.
            // Exit status 0 means the expected DiskFull failure happened.
            _exit(!written && FileErrorCauseOf(error) == FileErrorCause::DiskFull ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (killed) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        // In both outcomes the parent checks that the old file is whole and that no temporary
        // remains.
        EXPECT_EQ(Content(target), "old report");
        EXPECT_EQ(OtherEntries({"report.qvr"}), 0);
    }
}

TEST_F(ReplaceFileTest, ANewFileNeverTakesTheNameOfAnythingThatExists) {
    namespace fs = std::filesystem;
    std::ofstream(folder_ / "taken.qvr") << "first";
    fs::create_directory(folder_ / "folder.qvr");
    // A dangling link counts as taken: CreateNewFile must not follow it and create nowhere.qvr,
    // which is checked below.
    fs::create_symlink("nowhere.qvr", folder_ / "dangling.qvr");
    ASSERT_EQ(mkfifo((folder_ / "fifo.qvr").c_str(), 0600), 0);
    const char* const names[] = {"taken.qvr", "folder.qvr", "dangling.qvr", "fifo.qvr"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::error_code error;
        EXPECT_FALSE(file_access::CreateNewFile((folder_ / name).string(), "second", error));
        EXPECT_EQ(error, std::errc::file_exists) << error.message();
    }
    EXPECT_EQ(Content(folder_ / "taken.qvr"), "first");
    EXPECT_FALSE(fs::exists(folder_ / "nowhere.qvr"));
    EXPECT_EQ(OtherEntries({"taken.qvr", "folder.qvr", "dangling.qvr", "fifo.qvr"}), 0);

    std::error_code error;
    // 0666 & ~022 is 0644, so the mode below shows that CreateNewFile, too, leaves the mode to the
    // umask.
    mode_t previous = umask(022);
    bool created = file_access::CreateNewFile((folder_ / "new.qvr").string(), "bytes", error);
    umask(previous);
    ASSERT_TRUE(created) << error.message();
    EXPECT_EQ(Content(folder_ / "new.qvr"), "bytes");
    EXPECT_EQ(ModeOf(folder_ / "new.qvr"), 0644u);
    EXPECT_EQ(OtherEntries({"taken.qvr", "folder.qvr", "dangling.qvr", "fifo.qvr", "new.qvr"}), 0);
}

TEST_F(ReplaceFileTest, OfWritersRacingForOneNewNameExactlyOneHasIt) {
    const std::string target = (folder_ / "same-second.qvr").string();
    // Eight threads, each with 100000 bytes of its own letter, ask for the same name at the same
    // time.
    constexpr int kWriters = 8;
    std::vector<int> won(kWriters, 0);
    std::vector<std::thread> writers;
    for (int i = 0; i < kWriters; ++i) {
        writers.emplace_back([&, i] {
            std::error_code error;
            const std::string bytes(100000, static_cast<char>('a' + i));
            // Each writer records 1 for a win, 0 for a clean file_exists loss, and -1 for any
            // other error, which must never happen.
            won[i] = file_access::CreateNewFile(target, bytes, error) ? 1
                     : error == std::errc::file_exists                ? 0
                                                                      : -1;
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(std::count(won.begin(), won.end(), 1), 1);
    EXPECT_EQ(std::count(won.begin(), won.end(), -1), 0);
    const std::string content = Content(target);
    ASSERT_EQ(content.size(), 100000u);
    // Every byte matching the first shows the file holds one writer's bytes only, never a mix of
    // writers.
    EXPECT_EQ(content, std::string(100000, content[0])) << "one writer's bytes, whole";
    EXPECT_EQ(OtherEntries({"same-second.qvr"}), 0);
}

// Each errno, whether wrapped in the system or the generic category, must give the same cause as
// FileErrorCauseFromErrno; 0 gives None.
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
