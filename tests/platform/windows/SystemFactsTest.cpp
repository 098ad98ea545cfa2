/*
 * Checks the shell, system and terminal layers against what Windows itself reports. Known folders
 * must be absolute existing directories, the program folder must hold the running executable, the
 * DNS computer name must begin with the NetBIOS name, and a test run's error stream must be no
 * console.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/shell/KnownFolders.h"
#include "platform/system/ComputerName.h"
#include "platform/terminal/Terminal.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes as UTF-8 through std::u8string, so names outside the ANSI code page reach the
// path unchanged.
fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

TEST(KnownFolders, NameFoldersThatExist) {
    const struct {
        const char* name;
        std::optional<std::string> folder;
    } cases[] = {
        {"documents", shell::DocumentsFolder()},
        {"user configuration", shell::UserConfigFolder()},
        {"user data", shell::UserDataFolder()},
        {"system configuration", shell::SystemConfigFolder()},
        {"program", shell::ProgramFolder()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT inside the loop ends the whole test at the first missing folder, since an
        // empty optional cannot be dereferenced below.
        ASSERT_TRUE(c.folder);
        EXPECT_TRUE(PathOf(*c.folder).is_absolute()) << *c.folder;
        EXPECT_TRUE(fs::is_directory(PathOf(*c.folder))) << *c.folder;
    }
}

TEST(KnownFolders, ProgramFolderHoldsThisProgram) {
    wchar_t module[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, module, MAX_PATH), 0u);
    std::optional<std::string> folder = shell::ProgramFolder();
    ASSERT_TRUE(folder);
    // equivalent compares the two folders on disk, so two spellings of the same folder still
    // match.
    EXPECT_TRUE(fs::equivalent(PathOf(*folder), fs::path(module).parent_path()));
}

TEST(ComputerName, IsTheNameTheSystemGivesAndStartsWithTheNetBiosName) {
    std::optional<std::u16string> name = system_facts::ComputerDnsName();
    ASSERT_TRUE(name);
    ASSERT_FALSE(name->empty());
    // The NetBIOS name is the upper-case form of the DNS name's first label, cut to 15.
    wchar_t netBios[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
    ASSERT_TRUE(GetComputerNameW(netBios, &size));
    // With no dot, find gives npos and substr keeps the whole name. The second cut keeps at most
    // as many characters as the NetBIOS name has, so the size check below fails only when the
    // first label is shorter.
    std::u16string first = name->substr(0, name->find(u'.')).substr(0, size);
    ASSERT_EQ(first.size(), size);
    for (DWORD i = 0; i < size; ++i) {
        EXPECT_EQ(towupper(first[i]), towupper(netBios[i])) << i;
    }
}

TEST(Terminal, ErrorOfATestRunIsNoConsoleAndInterruptsCanBeCaught) {
    // ctest and the scripts hand the tests pipes, never a console.
    EXPECT_FALSE(terminal::ErrorIsTerminal());
    std::atomic<bool> requested{false};
    // The handler must install, and with no interrupt sent the flag must stay false.
    EXPECT_TRUE(terminal::CatchInterrupt(requested));
    EXPECT_FALSE(requested.load());
}

}  // namespace
