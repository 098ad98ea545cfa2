#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/ScopedVariables.h"
#include "tests/support/TemporaryFolder.h"

// What the encryption tests of every system share.
namespace encryption_test {

// The password as the report files hash it: the terminating NUL is one of the 19 bytes.
inline const std::string kPassword("Brisk Lantern Mill\0", 19);

inline const unsigned char* PasswordData() {
    return reinterpret_cast<const unsigned char*>(kPassword.data());
}

inline std::string Hex(const std::vector<unsigned char>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

inline std::vector<unsigned char> Utf16LE(std::u16string_view text) {
    std::vector<unsigned char> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    return bytes;
}

inline std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every test gets its own home and data folders, so the user's key containers are never
// touched where they are folders of the user's data; the variables are put back afterwards.
class EncryptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temporary.Path().empty());
        root_ = temporary.Path();
        std::filesystem::create_directories(root_ / "home");
        std::filesystem::create_directories(root_ / "config");
        SetHome(root_ / "home", root_ / "data");
        variables.Set("XDG_CONFIG_HOME", (root_ / "config").string());
    }

    void SetHome(const std::filesystem::path& home, const std::filesystem::path& dataHome) {
        variables.Set("HOME", home.string());
        variables.Set("XDG_DATA_HOME", dataHome.string());
    }

    std::filesystem::path ContainerFolder() const {
        return root_ / "data" / "quorvane" / "keys" / "Zembu";
    }

    TemporaryFolder temporary{"quorvane-crypt"};
    ScopedVariables variables;
    std::filesystem::path root_;
};

}  // namespace encryption_test
