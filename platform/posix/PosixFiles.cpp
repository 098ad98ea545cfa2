#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "base/FileAccess.h"
#include "platform/files/ReplaceFile.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/UnnamedFile.h"

namespace file_access {

namespace {

// Links are followed at most as often as the system itself follows them.
constexpr int kMostLinksFollowed = 40;

std::error_code LastError() {
    return std::error_code(errno, std::system_category());
}

std::error_code ErrorOf(int error) {
    return std::error_code(error, std::system_category());
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// A name in `folder` that no file has yet, with each try. The name is short, so that a target
// name as long as the folder allows still works; it is hidden, so no one opens it meanwhile.
std::string HiddenNameIn(const std::string& folder) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::random_device random;
    std::string name = folder + "/.qvr-";
    for (int i = 0; i < 8; ++i) {
        name += kLetters[random() % (sizeof kLetters - 1)];
    }
    return name;
}

// The file `path` finally names once its links are followed (or refused, as `links` says),
// with its status in `info`; `exists` is false for a name that names nothing yet.
bool ResolveTarget(const std::string& path, LinkUse links, std::string& target, struct stat& info,
                   bool& exists, std::error_code& error) {
    target = path;
    for (int followed = 0;; ++followed) {
        if (lstat(target.c_str(), &info) != 0) {
            if (errno != ENOENT) {
                error = LastError();
                return false;
            }
            exists = false;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            exists = true;
            return true;
        }
        if (links == LinkUse::Refuse) {
            error = MakeErrorCode(TargetRefusal::SymbolicLink);
            return false;
        }
        if (followed == kMostLinksFollowed) {
            error = ErrorOf(ELOOP);
            return false;
        }
        char named[PATH_MAX];
        ssize_t length = readlink(target.c_str(), named, sizeof named);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof named) {
            error = length < 0 ? LastError() : ErrorOf(ENAMETOOLONG);
            return false;
        }
        std::string next(named, static_cast<std::size_t>(length));
        target = next.front() == '/' ? next : ParentFolder(target) + "/" + next;
    }
}

// Only a regular file the user may write is replaced. A file without any write permission is
// read-only for the superuser too, who could otherwise write over anything.
bool MayReplace(const std::string& target, const struct stat& info, std::error_code& error) {
    if (!S_ISREG(info.st_mode)) {
        error = MakeErrorCode(TargetRefusal::NotARegularFile);
        return false;
    }
    if ((info.st_mode & 0222) == 0) {
        error = ErrorOf(EACCES);
        return false;
    }
    if (access(target.c_str(), W_OK) != 0) {
        error = LastError();
        return false;
    }
    return true;
}

// New content in `folder`, written and flushed to the disk before it gets the name it is going
// to. Where the file system makes unnamed files, it has no name until then, so that even a kill
// leaves nothing behind; elsewhere it has a hidden name, removed again on every path.
class PendingFile {
public:
    explicit PendingFile(std::string folderPath) : folder(std::move(folderPath)) {}
    ~PendingFile() {
        file.Reset();
        if (!hiddenName.empty()) {
            unlink(hiddenName.c_str());
        }
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // `mode`: the permissions to give it; null for the user's defaults.
    bool Write(std::string_view bytes, const mode_t* mode, std::error_code& error) {
        if (!Open(error)) {
            return false;
        }
        if (!WriteAll(file.Get(), bytes) || (mode && fchmod(file.Get(), *mode) != 0) ||
            fsync(file.Get()) != 0) {
            error = LastError();
            return false;
        }
        return true;
    }

    // Gives the written file the name `path` as well; EEXIST when that name is taken.
    bool LinkAs(const std::string& path, std::error_code& error) {
        int linked = hiddenName.empty() ? NameUnnamedFile(file.Get(), path)
                                        : link(hiddenName.c_str(), path.c_str());
        if (linked != 0) {
            error = LastError();
            return false;
        }
        return true;
    }

    // The hidden name of the written file, which it gets now if it has none. It is removed
    // when this object goes, unless Release() said it was moved away.
    bool HiddenName(std::string& name, std::error_code& error) {
        for (int attempt = 0; hiddenName.empty() && attempt < 100; ++attempt) {
            std::string candidate = HiddenNameIn(folder);
            if (LinkAs(candidate, error)) {
                hiddenName = candidate;
            } else if (error != std::errc::file_exists) {
                return false;
            }
        }
        if (hiddenName.empty()) {
            return false;
        }
        name = hiddenName;
        return true;
    }

    // Closes the file: some file systems report a failed write only here.
    bool Close(std::error_code& error) {
        if (!file.Close()) {
            error = LastError();
            return false;
        }
        return true;
    }

    void Release() { hiddenName.clear(); }

private:
    bool Open(std::error_code& error) {
        // Mode 0666 lets the user's umask decide the permissions, as for any new file.
        file.Reset(OpenUnnamedFile(folder));
        if (file) {
            return true;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = HiddenNameIn(folder);
            file.Reset(open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (file) {
                hiddenName = candidate;
                return true;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        error = LastError();
        return false;
    }

    std::string folder;
    FileDescriptor file;
    std::string hiddenName;
};

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::error_code& error,
                 LinkUse links) {
    error.clear();
    std::string target;
    struct stat existing {};
    bool exists = false;
    if (!ResolveTarget(path, links, target, existing, exists, error) ||
        (exists && !MayReplace(target, existing, error))) {
        return false;
    }
    // Beside the final target, so that the rename stays within one file system.
    PendingFile pending(ParentFolder(target));
    mode_t mode = existing.st_mode & 07777;
    std::string temporary;
    if (!pending.Write(bytes, exists ? &mode : nullptr, error) ||
        !pending.HiddenName(temporary, error) || !pending.Close(error)) {
        return false;
    }
    if (rename(temporary.c_str(), target.c_str()) != 0) {
        error = LastError();
        return false;
    }
    pending.Release();
    return true;
}

bool CreateNewFile(const std::string& path, std::string_view bytes, std::error_code& error) {
    error.clear();
    PendingFile pending(ParentFolder(path));
    if (!pending.Write(bytes, nullptr, error)) {
        return false;
    }
    // A link is never made over an existing name, whatever that name is.
    if (!pending.LinkAs(path, error)) {
        if (error == std::errc::file_exists) {
            error = std::make_error_code(std::errc::file_exists);
        }
        return false;
    }
    if (!pending.Close(error)) {
        unlink(path.c_str());
        return false;
    }
    return true;
}

}  // namespace file_access
