#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/SystemCalls.h"

// Reads the files Linux keeps its facts in (/proc, /sys, /etc, /var/lib/dpkg), and asks the
// kernel what no file tells. Every path is taken below a root folder, "/" on a live system, so
// that tests can hand the readers a small tree of fixture files instead, and the kernel's
// answers come from `Calls()`, which for such a tree are the ones the tree is given.
class SystemFiles {
public:
    // The calls are the live ones for "/", and for any other root none but those given.
    explicit SystemFiles(std::string rootFolder = "/");
    SystemFiles(std::string rootFolder, std::shared_ptr<const SystemCalls> systemCalls);

    // The whole file; none when it cannot be read (missing, no permission, or larger than any
    // file of the system's facts is).
    std::optional<std::string> ReadText(std::string_view path) const;
    // The first line without its line end; none as above.
    std::optional<std::string> ReadLine(std::string_view path) const;
    // Entry names of a folder, sorted, without "." and ".."; empty when it cannot be listed.
    std::vector<std::string> List(std::string_view folder) const;
    // How many entries a folder has, "." and ".." aside; none when it cannot be listed, which
    // an empty folder would not tell apart.
    std::optional<std::size_t> CountEntries(std::string_view folder) const;
    // How many descriptors the process of a folder such as /proc/42 has open: the entries of
    // its fd folder, none when they cannot be listed. The live kernel (from 6.2) gives the number
    // as the folder's size to whoever may list it, which spares making an entry for each
    // descriptor; older kernels, a tree of fixture files and this process itself (whose listing
    // counts the descriptor it is listed through) are listed.
    std::optional<std::size_t> CountOpenDescriptors(std::string_view processFolder) const;
    // Where a symbolic link points; none when it is not one or cannot be read.
    std::optional<std::string> ReadLink(std::string_view path) const;
    bool Exists(std::string_view path) const;

    // The path as opened, below the root.
    std::string Resolve(std::string_view path) const;

    const SystemCalls& Calls() const { return *calls; }

private:
    std::string root;
    std::shared_ptr<const SystemCalls> calls;
};
