#include "files/CEncryptDecrypt.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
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

// DER's tag, length and content, for contents shorter than 128 bytes.
std::string Der(unsigned char tag, const std::string& content) {
    return std::string(1, static_cast<char>(tag)) +
           std::string(1, static_cast<char>(content.size())) + content;
}

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        unsigned group = 0;
        std::size_t taken = std::min<std::size_t>(3, bytes.size() - at);
        for (std::size_t i = 0; i < 3; ++i) {
            group = group << 8 | (i < taken ? static_cast<unsigned char>(bytes[at + i]) : 0u);
        }
        for (std::size_t i = 0; i < 4; ++i) {
            text += i <= taken ? kDigits[group >> (18 - 6 * i) & 63] : '=';
        }
    }
    return text;
}

// A PEM block of a private key in PKCS #8 whose algorithm is `oid` (its DER content) and whose
// key is a sequence of `integers` small integers.
std::string PrivateKeyPem(const std::string& oid, int integers, const char* label = "PRIVATE KEY") {
    std::string parts;
    for (int i = 0; i < integers; ++i) {
        parts += Der(0x02, std::string(1, '\x01'));
    }
    std::string algorithm = Der(0x30, Der(0x06, oid) + Der(0x05, ""));
    std::string info =
        Der(0x30, Der(0x02, std::string(1, '\0')) + algorithm + Der(0x04, Der(0x30, parts)));
    return std::string("-----BEGIN ") + label + "-----\n" + Base64(info) + "\n-----END " + label +
           "-----\n";
}

const std::string kRsaOid = "\x2a\x86\x48\x86\xf7\x0d\x01\x01\x01";  // 1.2.840.113549.1.1.1
const std::string kEcOid = "\x2a\x86\x48\xce\x3d\x02\x01";           // 1.2.840.10045.2.1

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

void ExpectKnownAnswer(CEncryptDecrypt& crypt) {
    std::vector<unsigned char> declaration = Utf16LE(u"<?xml");
    ASSERT_TRUE(crypt.EncryptBuffer(declaration.data(), 10, PasswordData(), 19));
    EXPECT_EQ(Hex(declaration), "2d2414a697cea3df0da2");
    ASSERT_TRUE(crypt.DecryptBuffer(declaration.data(), 10, PasswordData(), 19));
    EXPECT_EQ(declaration, Utf16LE(u"<?xml"));
}

// What an interrupted first run or a damaged disk leaves never stops a save or an open: a key
// file that holds no key is replaced, one that cannot be replaced is done without.
TEST_F(KeyContainerFolderTest, DamagedKeyFileNeverKeepsTheObjectFromWorking) {
    {
        CEncryptDecrypt first(u"Zembu");
        ASSERT_TRUE(first.IsReady());
    }
    const fs::path signature = ContainerFolder() / "signature.pem";
    const std::string goodKey = FileText(signature);
    ASSERT_GT(goodKey.size(), 100u);
    const struct {
        const char* name;
        std::string content;  // of signature.pem; empty with `folder`
        bool folder;          // a folder in the key file's place
        bool replaced;        // else left as it is
    } cases[] = {
        {"cut short", goodKey.substr(0, goodKey.size() / 2), false, true},
        {"empty", "", false, true},
        {"not a key", "not a key\n", false, true},
        {"a key of another kind", PrivateKeyPem(kEcOid, 9), false, true},
        {"a key with a part missing", PrivateKeyPem(kRsaOid, 8), false, true},
        {"another kind of block", PrivateKeyPem(kRsaOid, 9, "CERTIFICATE"), false, true},
        {"a block that is no key",
         "-----BEGIN PRIVATE KEY-----\nbm90IGEga2V5\n"
         "-----END PRIVATE KEY-----\n",
         false, true},
        {"a folder in its place", "", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(signature);
        if (c.folder) {
            fs::create_directory(signature);
        } else {
            std::ofstream(signature, std::ios::binary) << c.content;
        }

        CEncryptDecrypt crypt(u"Zembu");
        EXPECT_TRUE(crypt.IsReady());
        ExpectKnownAnswer(crypt);
        if (c.replaced) {
            EXPECT_NE(FileText(signature), c.content);
            EXPECT_NE(FileText(signature).find("PRIVATE KEY"), std::string::npos);
            EXPECT_EQ(ModeOf(signature), 0600u);
        } else {
            EXPECT_TRUE(fs::is_directory(signature));
        }
        std::size_t entries = 0;
        for ([[maybe_unused]] const fs::directory_entry& entry :
             fs::directory_iterator(ContainerFolder())) {
            ++entries;
        }
        EXPECT_EQ(entries, 2u) << "no temporary key left behind";
    }
}

// Two first runs at once, on an empty key folder: each gets a working object, one set of keys
// is kept and nothing else is left. Some runs start while others are still making their keys.
TEST_F(KeyContainerFolderTest, FirstRunsAtTheSameTimeAllWork) {
    constexpr int kRuns = 4;
    constexpr int kObjectsPerRun = 3;
    std::vector<int> ready(kRuns * kObjectsPerRun, -1);
    std::vector<std::thread> runs;
    for (int run = 0; run < kRuns; ++run) {
        runs.emplace_back([&ready, run] {
            for (int i = 0; i < kObjectsPerRun; ++i) {
                CEncryptDecrypt crypt(u"Zembu");
                std::vector<unsigned char> data = Utf16LE(u"<?xml");
                ready[run * kObjectsPerRun + i] =
                    crypt.IsReady() && crypt.EncryptBuffer(data.data(), 10, PasswordData(), 19) &&
                    Hex(data) == "2d2414a697cea3df0da2";
            }
        });
    }
    for (std::thread& run : runs) {
        run.join();
    }
    EXPECT_EQ(std::count(ready.begin(), ready.end(), 1), kRuns * kObjectsPerRun);
    std::size_t entries = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(ContainerFolder())) {
        EXPECT_NE(FileText(entry.path()).find("PRIVATE KEY"), std::string::npos) << entry.path();
        ++entries;
    }
    EXPECT_EQ(entries, 2u);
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
