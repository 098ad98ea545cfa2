#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "base/FileAccess.h"
#include "platform/files/ReplaceFile.h"
#include "platform/posix/FileDescriptor.h"

namespace file_access {

namespace {

std::error_code LastError() {
    return std::error_code(errno, std::system_category());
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

// A new file of a name no other file has, beside `path`. The name is short, so that a target
// name as long as the folder allows still works; it is hidden, so no one opens it meanwhile.
// Mode 0666 lets the user's umask decide the permissions, as for any new file.
FileDescriptor CreateTemporaryBeside(const std::string& path, std::string& temporary) {
    std::string folder = ParentFolder(path);
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".qvr-";
        for (int i = 0; i < 8; ++i) {
            name += kLetters[random() % (sizeof kLetters - 1)];
        }
        temporary = folder + "/" + name;
        int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return FileDescriptor(fd);
        }
    }
    errno = EEXIST;
    return FileDescriptor();
}

}  // namespace

bool ReplaceFile(const std::string& path, std::string_view bytes, std::error_code& error) {
    error.clear();
    std::string temporary;
    FileDescriptor file = CreateTemporaryBeside(path, temporary);
    if (!file) {
        error = LastError();
        return false;
    }
    auto discard = [&] {
        error = LastError();
        file.Reset();
        unlink(temporary.c_str());
        return false;
    };
    if (!WriteAll(file.Get(), bytes)) {
        return discard();
    }
    struct stat existing {};
    if (stat(path.c_str(), &existing) == 0 && fchmod(file.Get(), existing.st_mode & 07777) != 0) {
        return discard();
    }
    if (fsync(file.Get()) != 0 || !file.Close()) {
        return discard();
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error = LastError();
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace file_access
