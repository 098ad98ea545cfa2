#pragma once

#include <filesystem>
#include <string>

// A new empty folder in the system's temporary folder, removed with all it holds when the object
// goes. Path() is empty when no folder could be made.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& prefix);
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path; }

private:
    std::filesystem::path path;
};
