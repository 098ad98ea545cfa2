/*
 * Tests shell::MakePrivateFolder and PrivateRuntimeFolder inside a temporary folder. A folder is
 * made, or tightened to mode 0700, only when it is a real folder owned by the user. A link or a
 * file under the name is refused and left as it is, and so is a folder owned by another user.
 * PrivateRuntimeFolder's choice between the runtime and cache locations is driven by
 * XDG_RUNTIME_DIR, XDG_CACHE_HOME and HOME, which ScopedVariables sets for the test.
 */
#include "platform/posix/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScopedVariables.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// lstat does not follow links, so a link's own mode is read here, not the mode of what it points
// to.
mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class PrivateFolderTest : public ::testing::Test {
protected:
    TemporaryFolder test_{"private-folder"};
    const fs::path& folder_ = test_.Path();
};

TEST_F(PrivateFolderTest, AMissingFolderIsMadeForTheUserOnly) {
    // Under umask 0 a mode left to the umask would come out wide open, so 0700 shows that
    // MakePrivateFolder sets the mode itself.
    mode_t previous = umask(0);
    std::optional<std::string> made = shell::MakePrivateFolder((folder_ / "quorvane").string());
    umask(previous);
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, (folder_ / "quorvane").string());
    EXPECT_EQ(ModeOf(folder_ / "quorvane"), 0700u);
}

TEST_F(PrivateFolderTest, TheUsersOwnFolderIsClosedToOthers) {
    fs::create_directory(folder_ / "quorvane");
    chmod((folder_ / "quorvane").c_str(), 0777);
    ASSERT_TRUE(shell::MakePrivateFolder((folder_ / "quorvane").string()));
    EXPECT_EQ(ModeOf(folder_ / "quorvane"), 0700u);
}

// What another user could have put under the known name beforehand is never used or changed.
TEST_F(PrivateFolderTest, WhatIsNoFolderOfTheUsersOwnIsRefusedAndLeftAsItIs) {
    fs::create_directory(folder_ / "elsewhere");
    chmod((folder_ / "elsewhere").c_str(), 0755);
    // The link points at a real folder, so following it would succeed; refusing it shows links are
    // not followed. elsewhere keeping 0755 shows nothing was changed through the link.
    fs::create_directory_symlink(folder_ / "elsewhere", folder_ / "link");
    std::ofstream(folder_ / "file") << "x";
    for (const char* name : {"link", "file"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(shell::MakePrivateFolder((folder_ / name).string()));
    }
    EXPECT_TRUE(fs::is_symlink(folder_ / "link"));
    EXPECT_EQ(ModeOf(folder_ / "elsewhere"), 0755u);
}

TEST_F(PrivateFolderTest, AFolderOfAnotherUserIsRefused) {
    // Giving a folder to another user with chown needs root.
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root can give a folder to another user";
    }
    fs::create_directory(folder_ / "quorvane");
    chmod((folder_ / "quorvane").c_str(), 0777);
    ASSERT_EQ(chown((folder_ / "quorvane").c_str(), 65534, 65534), 0);
    EXPECT_FALSE(shell::MakePrivateFolder((folder_ / "quorvane").string()));
    // The mode stays 0777, so the folder was refused without being tightened.
    EXPECT_EQ(ModeOf(folder_ / "quorvane"), 0777u);
}

// A runtime folder others may write in (a shared temporary folder) is passed over for the cache.
TEST_F(PrivateFolderTest, TheRuntimeFolderIsUsedOnlyWhenNoOneElseMayWriteInIt) {
    fs::create_directory(folder_ / "runtime");
    fs::create_directory(folder_ / "cache");
    struct Case {
        mode_t runtimeMode;
        fs::path expected;
    };
    // 0700 makes the runtime folder private, so it is used. 01777 (writable by all, with the
    // sticky bit) and 0770 (writable by the group) both fall back to the cache folder.
    const Case cases[] = {
        {0700, folder_ / "runtime" / "quorvane"},
        {01777, folder_ / "cache" / "quorvane"},
        {0770, folder_ / "cache" / "quorvane"},
    };
    ScopedVariables variables;
    variables.Set("XDG_RUNTIME_DIR", (folder_ / "runtime").string());
    variables.Set("XDG_CACHE_HOME", (folder_ / "cache").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runtimeMode);
        chmod((folder_ / "runtime").c_str(), c.runtimeMode);
        EXPECT_EQ(shell::PrivateRuntimeFolder(), c.expected.string());
    }
}

TEST_F(PrivateFolderTest, WithoutRuntimeOrCacheVariableTheCacheInTheHomeFolderIsUsed) {
    ScopedVariables variables;
    variables.Unset("XDG_RUNTIME_DIR");
    variables.Unset("XDG_CACHE_HOME");
    // With only HOME set, the folder is HOME/.cache/quorvane, and it is created private.
    variables.Set("HOME", folder_.string());
    EXPECT_EQ(shell::PrivateRuntimeFolder(), (folder_ / ".cache" / "quorvane").string());
    EXPECT_EQ(ModeOf(folder_ / ".cache" / "quorvane"), 0700u);
}

}  // namespace
