/*
 * Reads the facts below a root folder through plain POSIX calls, with every path passed through
 * Resolve first. Whole-file reads loop until the end, retry interrupted reads and give up past a
 * size cap. ReadLine is built on ReadText. List and CountEntries share one folder walk that skips
 * "." and "..". CountOpenDescriptors takes a stat shortcut only on the live root and otherwise
 * counts through that walk.
 */
#include "platform/linux/SystemFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/posix/FileDescriptor.h"

namespace {

// The package database of a large installation is some megabytes; nothing the readers take
// comes near this.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// Calls `visit` with each entry name of the folder but "." and ".."; false when the folder
// cannot be listed.
template <typename Visit>
bool ForEachEntry(const std::string& folder, Visit visit) {
    // A null stream from opendir is reported as false, so CountEntries can tell an unreadable
    // folder from an empty one.
    DirectoryStream directory(opendir(folder.c_str()));
    if (!directory) {
        return false;
    }
    while (const dirent* entry = readdir(directory.Get())) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            visit(name);
        }
    }
    return true;
}

}  // namespace

SystemFiles::SystemFiles(std::string rootFolder) : SystemFiles(std::move(rootFolder), nullptr) {}

SystemFiles::SystemFiles(std::string rootFolder, std::shared_ptr<const SystemCalls> systemCalls)
    : root(std::move(rootFolder)), calls(std::move(systemCalls)) {
    // Trailing slashes go so that Resolve can append paths that begin with '/': "/tmp/t/" becomes
    // "/tmp/t". A lone "/" is kept, so it is still recognised as the live root.
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
    if (!calls) {
        // Only the live root reaches the kernel; any other root without given calls gets the base
        // SystemCalls, whose every answer is none.
        calls = root == "/" ? LiveSystemCalls() : std::make_shared<SystemCalls>();
    }
}

std::string SystemFiles::Resolve(std::string_view path) const {
    // Paths are expected to start with '/': root "/tmp/t" and "/etc/hostname" open
    // "/tmp/t/etc/hostname".
    if (root == "/") {
        return std::string(path);
    }
    return root + std::string(path);
}

std::optional<std::string> SystemFiles::ReadText(std::string_view path) const {
    // Files under /proc and /sys report a size of 0 or 4096 whatever they hold, so read until
    // the end instead of trusting the size.
    FileDescriptor file(open(Resolve(path).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        // The cap is checked before appending, so an oversized file gives none rather than a
        // cut-off text.
        if (text.size() + static_cast<std::size_t>(got) > kMaxFileBytes) {
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

std::optional<std::string> SystemFiles::ReadLine(std::string_view path) const {
    std::optional<std::string> text = ReadText(path);
    if (!text) {
        return std::nullopt;
    }
    // Text without a '\n' is kept whole, and an empty file gives an empty line rather than none.
    std::size_t end = text->find('\n');
    if (end != std::string::npos) {
        text->resize(end);
    }
    // A CRLF line end leaves a '\r' after the cut at '\n'.
    if (!text->empty() && text->back() == '\r') {
        text->pop_back();
    }
    return text;
}

std::vector<std::string> SystemFiles::List(std::string_view folder) const {
    std::vector<std::string> names;
    ForEachEntry(Resolve(folder), [&](std::string_view name) { names.emplace_back(name); });
    // readdir's order is whatever the file system gives, so sorting makes the list the same from
    // one run to the next.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::size_t> SystemFiles::CountEntries(std::string_view folder) const {
    std::size_t count = 0;
    if (!ForEachEntry(Resolve(folder), [&](std::string_view) { ++count; })) {
        return std::nullopt;
    }
    return count;
}

std::optional<std::size_t> SystemFiles::CountOpenDescriptors(std::string_view processFolder) const {
    std::string folder = std::string(processFolder) + "/fd";
    // The shortcut applies only on the live root, where the unresolved folder is the real path,
    // and only for other processes. A size of 0 or a failed check falls through to counting the
    // entries.
    if (root == "/" && processFolder != "/proc/self" &&
        processFolder != "/proc/" + std::to_string(getpid())) {
        struct stat info {};
        // Readable exactly when listable: the same permission check guards both.
        if (faccessat(AT_FDCWD, folder.c_str(), R_OK, AT_EACCESS) == 0 &&
            stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_size > 0) {
            return static_cast<std::size_t>(info.st_size);
        }
    }
    return CountEntries(folder);
}

std::optional<std::string> SystemFiles::ReadLink(std::string_view path) const {
    char target[4096];
    // readlink writes no terminator, so the text is built from the returned length.
    ssize_t length = readlink(Resolve(path).c_str(), target, sizeof target - 1);
    if (length < 0) {
        return std::nullopt;
    }
    return std::string(target, static_cast<std::size_t>(length));
}

bool SystemFiles::Exists(std::string_view path) const {
    struct stat info {};
    // Anything stat succeeds on counts, folder or file; stat follows links, so a dangling link
    // counts as missing.
    return stat(Resolve(path).c_str(), &info) == 0;
}
