#include "platform/posix/PrivateFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/Environment.h"
#include "platform/posix/FileDescriptor.h"

namespace shell {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;

// A folder (links followed: the user may keep one elsewhere) of the user's own in which no one
// else may make, rename or remove entries.
bool IsUsersOwnBase(const std::string& path) {
    struct stat info {};
    return !path.empty() && path.front() == '/' && stat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::optional<std::string> MakePrivateFolder(const std::string& path) {
    if (mkdir(path.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    // Whatever is there now is judged through one descriptor, so it cannot be swapped between
    // the check and the change; a link is not opened at all.
    FileDescriptor folder(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!folder || fstat(folder.Get(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != geteuid()) {
        return std::nullopt;
    }
    if ((info.st_mode & 07777) != kPrivateFolderMode &&
        fchmod(folder.Get(), kPrivateFolderMode) != 0) {
        return std::nullopt;
    }
    return path;
}

std::optional<std::string> PrivateRuntimeFolder() {
    std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
    if (IsUsersOwnBase(runtime)) {
        if (std::optional<std::string> folder = MakePrivateFolder(runtime + "/quorvane")) {
            return folder;
        }
    }
    std::string cache = EnvironmentValue("XDG_CACHE_HOME");
    if (cache.empty() || cache.front() != '/') {
        std::string home = EnvironmentValue("HOME");
        if (home.empty()) {
            return std::nullopt;
        }
        cache = home + "/.cache";
        // A missing cache folder is made as the user's own.
        if (mkdir(cache.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return std::nullopt;
        }
    }
    if (!IsUsersOwnBase(cache)) {
        return std::nullopt;
    }
    return MakePrivateFolder(cache + "/quorvane");
}

}  // namespace shell
