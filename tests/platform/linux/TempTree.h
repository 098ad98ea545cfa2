#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/SystemFiles.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

// A folder of files made for one test and removed after it, standing in for the root of a
// machine. Used where a fixture holds bytes (an EDID, firmware tables, login records) that read
// more clearly built in the test than stored in a file.
class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            root_ = pattern;
        }
    }
    ~TempTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // Writes `bytes` to `path` (absolute within the tree), making its folders.
    void Write(std::string_view path, std::string_view bytes) const {
        std::filesystem::path file = Full(path);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void Link(std::string_view path, std::string_view target) const {
        std::filesystem::path link = Full(path);
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_symlink(std::string(target), link);
    }
    void Folder(std::string_view path) const { std::filesystem::create_directories(Full(path)); }
    // Where `path` (absolute within the tree) is on this machine, for what runs a file there.
    std::string Path(std::string_view path) const { return Full(path).string(); }

    SystemFiles Files() const { return SystemFiles(root_); }
    // The tree with the kernel's answers given.
    SystemFiles Files(const FixedSystemCalls& calls) const {
        return SystemFiles(root_, std::make_shared<FixedSystemCalls>(calls));
    }

private:
    std::filesystem::path Full(std::string_view path) const {
        return std::filesystem::path(root_ + std::string(path));
    }

    std::string root_;
};
