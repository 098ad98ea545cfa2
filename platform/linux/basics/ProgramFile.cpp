#include "platform/shell/KnownFolders.h"

#include <unistd.h>

// Where the running program is, as the kernel names its file.
namespace shell {

std::optional<std::string> ProgramFile() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return std::nullopt;
    }
    return std::string(path, static_cast<std::size_t>(length));
}

std::optional<std::string> ProgramFolder() {
    std::optional<std::string> program = ProgramFile();
    if (!program) {
        return std::nullopt;
    }
    return program->substr(0, program->rfind('/'));
}

}  // namespace shell
