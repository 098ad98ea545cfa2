/*
 * Exercises the file helpers against real files in a temporary folder: bounded whole-file reads
 * and their error codes, size and kind queries, failure messages, folder creation, and joining and
 * splitting paths. Each case writes its own file under its own name, so cases never share
 * contents. Only the JoinPath expectations differ between backslash and slash systems.
 */
#include "base/FileAccess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TemporaryFolder.h"

namespace {

class FileAccessTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder_.Path() / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // Binary mode keeps "\r\n" and NUL bytes exactly as given, which the "binary" case
        // compares against.
        std::ofstream(folder_.Path() / name, std::ios::binary) << bytes;
        return PathOf(name);
    }

    TemporaryFolder folder_{"file-access"};
};

TEST_F(FileAccessTest, ReadsWholeFilesUpToTheLimit) {
    struct Case {
        const char* name;
        std::string bytes;
        std::uintmax_t limit;
        bool read;
    } cases[] = {
        {"empty", "", 0, true},
        {"exactly-the-limit", std::string(5, 'x'), 5, true},
        {"binary", std::string("a\0b\r\n", 5), 100, true},
        {"one-over", std::string(6, 'x'), 5, false},
        // Larger than one read of the helper, so the limit is checked across reads.
        {"large", std::string(200000, 'y'), 199999, false},
        {"large-fits", std::string(200000, 'y'), 200000, true},
    };
    // A size equal to the limit is read; one byte more fails with file_too_large and gives no
    // value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code error;
        std::optional<std::string> bytes =
            file_access::ReadFileBounded(Write(c.name, c.bytes), c.limit, error);
        if (c.read) {
            ASSERT_TRUE(bytes) << error.message();
            EXPECT_EQ(*bytes, c.bytes);
            EXPECT_FALSE(error);
        } else {
            EXPECT_FALSE(bytes);
            EXPECT_EQ(error, std::errc::file_too_large);
        }
    }
}

TEST_F(FileAccessTest, RefusesWhatIsNotARegularFile) {
    std::error_code error;
    EXPECT_FALSE(file_access::ReadFileBounded(PathOf("missing"), 100, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    // A folder is refused with is_a_directory rather than read as empty.
    EXPECT_FALSE(file_access::ReadFileBounded(folder_.Path().string(), 100, error));
    EXPECT_EQ(error, std::errc::is_a_directory);
}

TEST_F(FileAccessTest, RefusesAFileOverTheLimitBeforeReadingIt) {
    // 64 MiB plus one byte, 67108865; resize_file grows the empty file to that size with zero
    // bytes.
    const std::uintmax_t size = (std::uintmax_t(64) << 20) + 1;
    std::string path = Write("large", "");
    std::filesystem::resize_file(path, size);
    std::error_code error;
    EXPECT_EQ(file_access::RegularFileSize(path, error), size);
    // With a limit one byte below the size, the read fails as file_too_large.
    EXPECT_FALSE(file_access::ReadFileBounded(path, size - 1, error));
    EXPECT_EQ(error, std::errc::file_too_large);
    // RegularFileSize reports the same error codes as the read for a folder and for a missing
    // path.
    EXPECT_FALSE(file_access::RegularFileSize(folder_.Path().string(), error));
    EXPECT_EQ(error, std::errc::is_a_directory);
    EXPECT_FALSE(file_access::RegularFileSize(PathOf("missing"), error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
}

TEST(ReadFailureText, SaysWhatIsWrongWithTheFile) {
    const struct {
        std::errc error;
        std::uintmax_t limit;
        std::string text;
    } cases[] = {
        {std::errc::invalid_argument, 100, "it is not a regular file"},
        {std::errc::is_a_directory, 100, "it is a folder"},
        {std::errc::file_too_large, std::uintmax_t(1) << 30, "it is larger than 1 GiB"},
        {std::errc::file_too_large, std::uintmax_t(64) << 20, "it is larger than 64 MiB"},
        {std::errc::file_too_large, 1000, "it is larger than 1000 bytes"},
        {std::errc::no_such_file_or_directory, 100,
         std::make_error_code(std::errc::no_such_file_or_directory).message()},
    };
    for (const auto& c : cases) {
        // Limits that are whole GiB or MiB are written in those units, others in bytes: 1<<30
        // gives "1 GiB", 64<<20 gives "64 MiB", 1000 stays "1000 bytes"; other codes fall back to
        // the error's own message.
        EXPECT_EQ(file_access::ReadFailureText(std::make_error_code(c.error), c.limit), c.text);
    }
}

TEST_F(FileAccessTest, TellsKindsAndSameFiles) {
    std::string file = Write("a.txt", "a");
    std::error_code error;
    EXPECT_EQ(file_access::KindOf(file, error), file_access::PathKind::File);
    EXPECT_EQ(file_access::KindOf(folder_.Path().string(), error), file_access::PathKind::Folder);
    EXPECT_EQ(file_access::KindOf(PathOf("missing"), error), file_access::PathKind::Missing);
    // A missing path is reported as Missing without setting an error.
    EXPECT_FALSE(error);

    // Paths that differ only by a "." component name the same file; a second file with equal bytes
    // does not, nor does a missing one.
    EXPECT_TRUE(file_access::IsSameFile(file, (folder_.Path() / "." / "a.txt").string()));
    EXPECT_FALSE(file_access::IsSameFile(file, Write("b.txt", "a")));
    EXPECT_FALSE(file_access::IsSameFile(file, PathOf("missing")));
}

TEST_F(FileAccessTest, MakesFoldersAndAcceptsExistingOnes) {
    std::error_code error;
    std::string folder = PathOf("new");
    EXPECT_TRUE(file_access::MakeFolder(folder, error)) << error.message();
    EXPECT_TRUE(file_access::FolderExists(folder));
    EXPECT_TRUE(file_access::MakeFolder(folder, error)) << "an existing folder is what was asked";

    // Missing parents are not created, so a two-level path fails and sets the error.
    EXPECT_FALSE(file_access::MakeFolder(PathOf("missing/deeper"), error));
    EXPECT_TRUE(error);
    std::string file = Write("file", "x");
    EXPECT_FALSE(file_access::MakeFolder(file, error)) << "a file of that name is no folder";
    EXPECT_FALSE(file_access::FolderExists(file));
}

TEST(JoinPath, PutsOneOfTheSystemsSeparatorsBetweenFolderAndName) {
    // Expected texts are built with the platform's own separator, so one table serves both kinds
    // of system.
    const std::string separator(1, static_cast<char>(std::filesystem::path::preferred_separator));
    struct Case {
        std::string folder;
        std::string name;
        std::string joined;
    } cases[] = {
        {"/sys/block", "sda", "/sys/block" + separator + "sda"},
        {"reports", "QVR_HOST.qvr", "reports" + separator + "QVR_HOST.qvr"},
        {"/", "etc", "/etc"},
        {"reports/", "a.qvr", "reports/a.qvr"},
        {"reports" + separator, "a.qvr", "reports" + separator + "a.qvr"},
    };
    // A folder already ending in "/" or in the system separator gets no second one: "/" and "etc"
    // give "/etc".
    for (const Case& c : cases) {
        EXPECT_EQ(file_access::JoinPath(c.folder, c.name), c.joined) << c.folder << " + " << c.name;
    }
}

// Where the system writes paths with backslashes, a joined path reads as one it wrote itself;
// elsewhere a backslash is part of a name and is kept.
TEST(JoinPath, WritesTheDocumentsPathAsTheSystemDoes) {
    std::string reports = "C:\\users\\root\\Documents";
    for (const char* name : {"Veltrona", "Quorvane", "Reports"}) {
        // Joins the three names onto a backslash path one after another.
        reports = file_access::JoinPath(reports, name);
    }
    const bool backslashSystem = std::filesystem::path::preferred_separator == '\\';
    EXPECT_EQ(reports, backslashSystem ? "C:\\users\\root\\Documents\\Veltrona\\Quorvane\\Reports"
                                       : "C:\\users\\root\\Documents/Veltrona/Quorvane/Reports");
    // On a slash system "C:\\" does not end in a separator, so "/" is added, giving "C:\\/x".
    EXPECT_EQ(file_access::JoinPath("C:\\", "x"), backslashSystem ? "C:\\x" : "C:\\/x");
}

TEST(ParentFolder, TakesTheFolderPartOfAPath) {
    struct Case {
        const char* path;
        const char* parent;
    } cases[] = {
        {"report.qvr", "."},
        {"/report.qvr", "/"},
        {"/home/user/report.qvr", "/home/user"},
        {"reports/a.qvr", "reports"},
    };
    // A bare name yields ".", and a file at the root yields "/" rather than an empty folder.
    for (const Case& c : cases) {
        EXPECT_EQ(file_access::ParentFolder(c.path), c.parent) << c.path;
    }
}

}  // namespace
