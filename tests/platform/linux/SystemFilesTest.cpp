#include "platform/linux/SystemFiles.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TempTree.h"

namespace {

// A tree of files has no kernel of its own: it answers only what it is given, while the
// root of this machine asks the kernel.
TEST(SystemFilesTest, TheRootDecidesWhoAnswersTheCalls) {
    TempTree tree;
    const SystemFiles fixture = tree.Files();
    EXPECT_EQ(fixture.Calls().HostName(), std::nullopt);
    EXPECT_EQ(fixture.Calls().KernelRelease(), std::nullopt);
    EXPECT_EQ(fixture.Calls().Space("/"), std::nullopt);
    EXPECT_TRUE(fixture.Calls().InterfaceAddresses().empty());

    FixedSystemCalls given;
    given.hostName = "build-box";
    given.spaces["/"] = {100, 40};
    const SystemFiles answered = tree.Files(given);
    EXPECT_EQ(answered.Calls().HostName(), "build-box");
    ASSERT_TRUE(answered.Calls().Space("/"));
    EXPECT_EQ(answered.Calls().Space("/")->available, 40u);
    EXPECT_EQ(answered.Calls().Space("/home"), std::nullopt);

    const SystemFiles live;
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(live.Calls().HostName(), std::string(host));
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(live.Calls().KernelRelease(), std::string(names.release));
    EXPECT_EQ(live.Calls().MachineArchitecture(), std::string(names.machine));
    EXPECT_EQ(SystemFiles("/").Calls().HostName(), std::string(host));
}

TEST(SystemFilesTest, CountEntriesTellsAnEmptyFolderFromAMissingOne) {
    TempTree tree;
    tree.Folder("/empty");
    tree.Write("/three/a", "");
    tree.Write("/three/b", "");
    tree.Link("/three/c", "/nowhere");
    const SystemFiles files = tree.Files();
    EXPECT_EQ(files.CountEntries("/empty"), 0u);
    EXPECT_EQ(files.CountEntries("/three"), 3u);
    EXPECT_EQ(files.CountEntries("/missing"), std::nullopt);
    EXPECT_EQ(files.CountEntries("/three/a"), std::nullopt);
    EXPECT_EQ(files.List("/three"), (std::vector<std::string>{"a", "b", "c"}));
}

// A process's open descriptors, from the folder's size where the kernel gives it, are the
// entries a listing finds; this process is always listed, its listing counting the descriptor it
// is listed through; a tree of fixture files is listed.
TEST(SystemFilesTest, OpenDescriptorsAreTheEntriesOfTheFdFolder) {
    TempTree tree;
    tree.Write("/proc/7/fd/0", "");
    tree.Write("/proc/7/fd/1", "");
    tree.Write("/proc/7/fd/5", "");
    tree.Folder("/proc/8/fd");
    EXPECT_EQ(tree.Files().CountOpenDescriptors("/proc/7"), 3u);
    EXPECT_EQ(tree.Files().CountOpenDescriptors("/proc/8"), 0u);
    EXPECT_EQ(tree.Files().CountOpenDescriptors("/proc/9"), std::nullopt);

    const SystemFiles live;
    const std::string self = "/proc/" + std::to_string(getpid());
    EXPECT_EQ(live.CountOpenDescriptors(self), live.CountEntries(self + "/fd"));
    EXPECT_EQ(live.CountOpenDescriptors("/proc/self"), live.CountEntries("/proc/self/fd"));

    // A child holding a dozen more descriptors than it was born with, still until it is ended.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int i = 0; i < 12; ++i) {
            (void)open("/dev/null", O_RDONLY);
        }
        (void)write(ready[1], "r", 1);
        for (;;) {
            pause();
        }
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    const std::string folder = "/proc/" + std::to_string(child);
    std::size_t listed = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder + "/fd")) {
        ++listed;
    }
    EXPECT_EQ(live.CountOpenDescriptors(folder), listed);
    EXPECT_GE(listed, 12u);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

// No fact of the system is anywhere near 64 MiB; a file that is (or never ends) is not read
// into memory.
TEST(SystemFilesTest, ReadingStopsAtTheBound) {
    TempTree tree;
    tree.Write("/at-bound", "");
    tree.Write("/over-bound", "");
    const SystemFiles files = tree.Files();
    std::filesystem::resize_file(files.Resolve("/at-bound"), 64u << 20);
    std::filesystem::resize_file(files.Resolve("/over-bound"), (64u << 20) + 1);
    std::optional<std::string> atBound = files.ReadText("/at-bound");
    ASSERT_TRUE(atBound);
    EXPECT_EQ(atBound->size(), 64u << 20);
    EXPECT_EQ(files.ReadText("/over-bound"), std::nullopt);
}

}  // namespace
