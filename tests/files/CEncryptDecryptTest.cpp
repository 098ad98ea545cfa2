#include "files/CEncryptDecrypt.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The password as the report files hash it: the terminating NUL is one of the 19 bytes.
const std::string kPassword("Brisk Lantern Mill", 19);

const unsigned char* PasswordData() {
    return reinterpret_cast<const unsigned char*>(kPassword.data());
}

std::string Hex(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

std::vector<unsigned char> Utf16LE(std::u16string_view text) {
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    return bytes;
}

// A plain RC4 keystream, written here so the class is checked against something it does not
// share code with.
std::vector<unsigned char> ReferenceKeystream(const std::array<unsigned char, 16>& key,
                                              std::size_t length) {
    std::array<unsigned char, 256> s{};
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::vector<unsigned char> stream(length);
    for (std::size_t n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        stream[n] = s[(s[i] + s[j]) & 0xFF];
    }
    return stream;
}

std::vector<unsigned char> PseudoRandomBytes(std::size_t length, std::uint32_t seed) {
    std::vector<unsigned char> bytes(length);
    for (unsigned char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

std::string FileText(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// Every test gets its own home and data folders, so the user's key containers are never
// touched; the variables are put back afterwards.
class EncryptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            const char* value = std::getenv(kVariables[i]);
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        std::string pattern = (fs::temp_directory_path() / "quorvane-crypt-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "home");
        fs::create_directories(root_ / "config");
        SetHome(root_ / "home", root_ / "data");
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        savedMask_ = umask(022);
    }

    void TearDown() override {
        umask(savedMask_);
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    static void SetHome(const fs::path& home, const fs::path& dataHome) {
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    }

    fs::path ContainerFolder() const { return root_ / "data" / "quorvane" / "keys" / "Zembu"; }

    fs::path root_;

private:
    static constexpr std::array<const char*, 3> kVariables = {"HOME", "XDG_DATA_HOME",
                                                              "XDG_CONFIG_HOME"};
    std::array<std::optional<std::string>, 3> saved_;
    mode_t savedMask_ = 022;
};

TEST_F(EncryptionTest, MatchesTheKnownAnswersOfExistingFiles) {
    CEncryptDecrypt crypt(u"Zembu");
    ASSERT_TRUE(crypt.IsReady());

    std::vector<unsigned char> declaration = Utf16LE(u"<?xml");
    ASSERT_TRUE(crypt.EncryptBuffer(
        declaration.data(), static_cast<std::uint32_t>(declaration.size()), PasswordData(), 19));
    EXPECT_EQ(Hex(declaration), "2d2414a697cea3df0da2");

    // Zeros show the keystream itself.
    std::vector<unsigned char> zeros(32, 0);
    ASSERT_TRUE(crypt.EncryptBuffer(zeros.data(), 32, PasswordData(), 19));
    EXPECT_EQ(Hex(zeros), "11242ba6efcecedf61a2829d2acdf0a73cc0c7937f346592d589038ecef4bad7");
}

TEST_F(EncryptionTest, KeyIsFirstFiveDigestBytesThenElevenZeros) {
    // MD5("Brisk Lantern Mill\0") = 59baa941471708f213020366496f5f94.
    const std::array<unsigned char, 16> key = {0x59, 0xba, 0xa9, 0x41, 0x47};
    const std::size_t length = 70000;  // well past RC4's first 256 bytes and any small buffer
    std::vector<unsigned char> data(length, 0);
    CEncryptDecrypt crypt(u"Zembu");
    ASSERT_TRUE(
        crypt.EncryptBuffer(data.data(), static_cast<std::uint32_t>(length), PasswordData(), 19));
    EXPECT_EQ(data, ReferenceKeystream(key, length));
}

TEST_F(EncryptionTest, DecryptingWithAFreshObjectGivesTheDataBack) {
    for (std::size_t length : {1u, 2u, 5u, 19u, 4096u, 100003u}) {
        SCOPED_TRACE(length);
        const std::vector<unsigned char> plain =
            PseudoRandomBytes(length, static_cast<std::uint32_t>(length));
        std::vector<unsigned char> data = plain;
        {
            CEncryptDecrypt saving(u"Zembu");
            ASSERT_TRUE(saving.EncryptBuffer(data.data(), static_cast<std::uint32_t>(length),
                                             PasswordData(), 19));
        }
        if (length >= 5) {
            EXPECT_NE(data, plain);
        }
        CEncryptDecrypt opening(u"Zembu");
        ASSERT_TRUE(opening.DecryptBuffer(data.data(), static_cast<std::uint32_t>(length),
                                          PasswordData(), 19));
        EXPECT_EQ(data, plain);
    }
}

TEST_F(EncryptionTest, EveryCallStartsTheKeystreamAfresh) {
    CEncryptDecrypt crypt(u"Zembu");
    std::vector<unsigned char> first(16, 0xAB);
    std::vector<unsigned char> second(16, 0xAB);
    ASSERT_TRUE(crypt.EncryptBuffer(first.data(), 16, PasswordData(), 19));
    ASSERT_TRUE(crypt.EncryptBuffer(second.data(), 16, PasswordData(), 19));
    EXPECT_EQ(first, second);
}

TEST_F(EncryptionTest, TransformsExactlyTheGivenBytesInPlace) {
    CEncryptDecrypt crypt(u"Zembu");
    // Guard bytes on both sides of the ten bytes handed over.
    std::vector<unsigned char> buffer(4 + 10 + 4, 0);
    ASSERT_TRUE(crypt.EncryptBuffer(buffer.data() + 4, 10, PasswordData(), 19));
    const std::vector<unsigned char> guard(4, 0);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 4), guard);
    EXPECT_EQ(std::vector<unsigned char>(buffer.end() - 4, buffer.end()), guard);
    EXPECT_EQ(Hex({buffer.begin() + 4, buffer.end() - 4}), "11242ba6efcecedf61a2");
}

TEST_F(EncryptionTest, RefusesMissingDataOrPassword) {
    const unsigned char other[] = "x";
    const struct {
        const char* name;
        bool nullData;
        std::uint32_t length;
        const unsigned char* password;
        std::uint32_t passwordLength;
    } cases[] = {
        {"null data", true, 8, PasswordData(), 19},
        {"length 0", false, 0, PasswordData(), 19},
        {"null password", false, 8, nullptr, 19},
        {"empty password", false, 8, other, 0},
    };
    CEncryptDecrypt crypt(u"Zembu");
    ASSERT_TRUE(crypt.IsReady());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool encrypt : {true, false}) {
            std::vector<unsigned char> data(8, 0x5A);
            unsigned char* pointer = c.nullData ? nullptr : data.data();
            bool done = encrypt
                            ? crypt.EncryptBuffer(pointer, c.length, c.password, c.passwordLength)
                            : crypt.DecryptBuffer(pointer, c.length, c.password, c.passwordLength);
            EXPECT_FALSE(done);
            EXPECT_EQ(data, std::vector<unsigned char>(8, 0x5A));
        }
    }
}

TEST_F(EncryptionTest, UnreadableKeyPairMakesTheObjectRefuseToWork) {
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

TEST_F(EncryptionTest, CreatesAPrivateContainerAndReusesIt) {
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

TEST_F(EncryptionTest, ContainerGoesUnderTheDataHomeTheEnvironmentNames) {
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
        setenv("HOME", (folder / "home").c_str(), 1);
        if (c.dataHome) {
            std::string value = c.relative ? c.dataHome : (folder / c.dataHome).string();
            setenv("XDG_DATA_HOME", value.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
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

TEST_F(EncryptionTest, StillEncryptsWhenNoContainerCanBeKept) {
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
            setenv("HOME", c.home->c_str(), 1);
        } else {
            unsetenv("HOME");
        }
        if (c.dataHome) {
            setenv("XDG_DATA_HOME", c.dataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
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
