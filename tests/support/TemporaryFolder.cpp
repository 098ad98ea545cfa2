/*
 * Makes a uniquely named folder in the system temporary folder, named from the prefix, a dash and
 * eight random letters or digits, and tries up to 100 names.
 */
#include "tests/support/TemporaryFolder.h"

#include <random>
#include <system_error>

TemporaryFolder::TemporaryFolder(const std::string& prefix) {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) {
        return;
    }
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = prefix + "-";
        for (int i = 0; i < 8; ++i) {
            name += kLetters[random() % (sizeof kLetters - 1)];
        }
        // create_directory is false for a folder that was already there: another test's.
        if (std::filesystem::create_directory(base / name, error)) {
            path = base / name;
            return;
        }
        // An error ends the search at once and leaves path empty, while a name that is already
        // taken only leads to the next attempt.
        if (error) {
            return;
        }
    }
}

TemporaryFolder::~TemporaryFolder() {
    // An empty path means no folder was made, so there is nothing to remove.
    if (!path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}
