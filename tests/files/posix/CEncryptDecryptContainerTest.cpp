#include "files/CEncryptDecrypt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/files/EncryptionTest.h"

// Key containers that are folders of the user's data, readable by the user alone.
namespace {

using namespace encryption_test;

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// New files and folders get what the umask leaves; the container's own are private whatever it is.
class KeyContainerFolderTest : public encryption_test::EncryptionTest {
protected:
    void SetUp() override {
        EncryptionTest::SetUp();
        savedMask_ = umask(022);
    }
    void TearDown() override { umask(savedMask_); }

private:
    mode_t savedMask_ = 022;
};

TEST_F(KeyContainerFolderTest, UnreadableKeyPairMakesTheObjectRefuseToWork) {
    fs::create_directories(ContainerFolder());
    std::ofstream(ContainerFolder() / "signature.pem") << "not a key\n";

    CEncryptDecrypt crypt(u"Zembu");
    EXPECT_FALSE(crypt.IsReady());
    std::vector<unsigned char> data(8, 0x5A);
    EXPECT_FALSE(crypt.EncryptBuffer(data.data(), 8, PasswordData(), 19));
    EXPECT_FALSE(crypt.DecryptBuffer(data.data(), 8, PasswordData(), 19));
    EXPECT_EQ(data, std::vector<unsigned char>(8, 0x5A));
    // The damaged file is left for the user to look at, not replaced.
    EXPECT_EQ(FileText(ContainerFolder() / "signature.pem"), "not a key\n");
}

TEST_F(KeyContainerFolderTest, CreatesAPrivateContainerAndReusesIt) {
    {
        CEncryptDecrypt crypt(u"Zembu");
        ASSERT_TRUE(crypt.IsReady());
    }
    const fs::path signature = ContainerFolder() / "signature.pem";
    const fs::path exchange = ContainerFolder() / "exchange.pem";
    ASSERT_TRUE(fs::is_directory(ContainerFolder()));
    EXPECT_EQ(ModeOf(ContainerFolder()), 0700u);
    for (const fs::path& file : {signature, exchange}) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::is_regular_file(file));
        EXPECT_EQ(ModeOf(file), 0600u);
        EXPECT_NE(FileText(file).find("PRIVATE KEY"), std::string::npos);
    }
    EXPECT_NE(FileText(signature), FileText(exchange));
    // Each key was written beside its file and moved into place: nothing else is left.
    std::size_t entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ContainerFolder())) {
        EXPECT_TRUE(entry.path() == signature || entry.path() == exchange) << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 2u);

    const std::string signatureBefore = FileText(signature);
    const std::string exchangeBefore = FileText(exchange);
    CEncryptDecrypt again(u"Zembu");
    EXPECT_TRUE(again.IsReady());
    EXPECT_EQ(FileText(signature), signatureBefore);
    EXPECT_EQ(FileText(exchange), exchangeBefore);
}

TEST_F(KeyContainerFolderTest, ContainerGoesUnderTheDataHomeTheEnvironmentNames) {
    // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say; the name
    // is one nothing else uses, so a wrong reading would show in the working folder.
    const char* relativeDataHome = "quorvane-relative-data-home";
    const struct {
        const char* name;
        const char* dataHome;  // null: unset
        bool relative;         // else below this case's folder
        const char* expectedFolder;
    } cases[] = {
        {"data home set", "data", false, "data/quorvane/keys/Zembu"},
        {"data home unset", nullptr, false, "home/.local/share/quorvane/keys/Zembu"},
        {"data home relative", relativeDataHome, true, "home/.local/share/quorvane/keys/Zembu"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root_ / c.name;
        fs::create_directories(folder / "home");
        variables.Set("HOME", (folder / "home").string());
        if (c.dataHome) {
            std::string value = c.relative ? c.dataHome : (folder / c.dataHome).string();
            variables.Set("XDG_DATA_HOME", value);
        } else {
            variables.Unset("XDG_DATA_HOME");
        }
        CEncryptDecrypt crypt(u"Zembu");
        EXPECT_TRUE(crypt.IsReady());
        EXPECT_TRUE(fs::is_regular_file(folder / c.expectedFolder / "signature.pem"));
        EXPECT_TRUE(fs::is_regular_file(folder / c.expectedFolder / "exchange.pem"));
    }
    EXPECT_FALSE(fs::exists(relativeDataHome));
    std::error_code ignored;
    fs::remove_all(relativeDataHome, ignored);
}

TEST_F(KeyContainerFolderTest, StillEncryptsWhenNoContainerCanBeKept) {
    std::ofstream(root_ / "plain-file") << "x";
    fs::create_directories(root_ / "data" / "quorvane" / "keys");
    std::ofstream(root_ / "data" / "quorvane" / "keys" / "Zembu") << "a file, not a folder";

    const struct {
        const char* name;
        std::optional<std::string> home;      // nothing: unset
        std::optional<std::string> dataHome;  // nothing: unset
        std::u16string container;
    } cases[] = {
        {"data home below a regular file", (root_ / "home").string(),
         (root_ / "plain-file" / "below").string(), u"Zembu"},
        {"no home at all", std::nullopt, std::nullopt, u"Zembu"},
        {"container name taken by a file", (root_ / "home").string(), (root_ / "data").string(),
         u"Zembu"},
        {"container name that is a path", (root_ / "home").string(), (root_ / "data").string(),
         u"../escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.home) {
            variables.Set("HOME", *c.home);
        } else {
            variables.Unset("HOME");
        }
        if (c.dataHome) {
            variables.Set("XDG_DATA_HOME", *c.dataHome);
        } else {
            variables.Unset("XDG_DATA_HOME");
        }
        CEncryptDecrypt crypt(c.container);
        EXPECT_TRUE(crypt.IsReady());
        std::vector<unsigned char> declaration = Utf16LE(u"<?xml");
        ASSERT_TRUE(crypt.EncryptBuffer(declaration.data(), 10, PasswordData(), 19));
        EXPECT_EQ(Hex(declaration), "2d2414a697cea3df0da2");
        ASSERT_TRUE(crypt.DecryptBuffer(declaration.data(), 10, PasswordData(), 19));
        EXPECT_EQ(declaration, Utf16LE(u"<?xml"));
    }
    // Nothing was made where it could not be kept, nor outside the key folder.
    EXPECT_TRUE(fs::is_regular_file(root_ / "plain-file"));
    EXPECT_TRUE(fs::is_regular_file(root_ / "data" / "quorvane" / "keys" / "Zembu"));
    EXPECT_FALSE(fs::exists(root_ / "data" / "quorvane" / "escape"));
    EXPECT_FALSE(fs::exists(root_ / "home" / ".local"));
}

}  // namespace
