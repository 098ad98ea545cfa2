#include "platform/posix/UnnamedFile.h"

#include <fcntl.h>
#include <unistd.h>

int OpenUnnamedFile(const std::string& folder) {
    // Mode 0666 lets the user's umask decide the permissions, as for any new file.
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

int NameUnnamedFile(int descriptor, const std::string& path) {
    // Linux links an unnamed file through the process's own view of its descriptors.
    return linkat(AT_FDCWD, ("/proc/self/fd/" + std::to_string(descriptor)).c_str(), AT_FDCWD,
                  path.c_str(), AT_SYMLINK_FOLLOW);
}
