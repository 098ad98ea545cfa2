/*
 * Gives a test its own home, configuration and data folders. The constructor saves three
 * environment variables, makes a fresh temporary folder with home, config and data inside it, and
 * points the variables there. The destructor restores or unsets each variable and removes the
 * whole tree.
 */
#include "tests/platform/mail/MailTestHome.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

MailTestHome::MailTestHome() {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        const char* value = std::getenv(kVariables[i]);
        // The values are copied because the later setenv calls may invalidate the pointers getenv
        // returned.
        saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::string pattern = (fs::temp_directory_path() / "quorvane-mail-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's name.
    if (mkdtemp(pattern.data())) {
        root = pattern;
    }
    fs::create_directories(root / "home");
    fs::create_directories(root / "config" / "quorvane");
    fs::create_directories(root / "data");
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
}

MailTestHome::~MailTestHome() {
    for (std::size_t i = 0; i < kVariables.size(); ++i) {
        if (saved[i]) {
            setenv(kVariables[i], saved[i]->c_str(), 1);
        } else {
            unsetenv(kVariables[i]);
        }
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root, ignored);
}

fs::path MailTestHome::ReportsFolder() const {
    return Home() / "Documents" / "Veltrona" / "Quorvane" / "Reports";
}

void MailTestHome::WriteMailConfig(std::string_view text) const {
    WriteFileBytes(root / "config" / "quorvane" / "mail.ini", text);
}

void MailTestHome::WriteNetrc(std::string_view text, mode_t mode) const {
    fs::path path = Home() / ".netrc";
    WriteFileBytes(path, text);
    // The mode is set after writing, so the test decides the permissions, not the default mode of
    // file creation.
    chmod(path.c_str(), mode);
}

void WriteFileBytes(const fs::path& path, std::string_view bytes) {
    // Binary mode and truncation make the file hold exactly these bytes and nothing left from
    // earlier contents.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}
