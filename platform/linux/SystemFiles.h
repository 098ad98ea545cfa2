#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads the files Linux keeps its facts in (/proc, /sys, /etc, /var/lib/dpkg). Every path is
// taken below a root folder, "/" on a live system, so that tests can hand the readers a small
// tree of fixture files instead.
class SystemFiles {
public:
    explicit SystemFiles(std::string rootFolder = "/");

    // The whole file; none when it cannot be read (missing, no permission).
    std::optional<std::string> ReadText(std::string_view path) const;
    // The first line without its line end; none as above.
    std::optional<std::string> ReadLine(std::string_view path) const;
    // Entry names of a folder, sorted, without "." and ".."; empty when it cannot be listed.
    std::vector<std::string> List(std::string_view folder) const;
    // Where a symbolic link points; none when it is not one or cannot be read.
    std::optional<std::string> ReadLink(std::string_view path) const;
    bool Exists(std::string_view path) const;

    // The path as opened, below the root.
    std::string Resolve(std::string_view path) const;

private:
    std::string root;
};
