#include "platform/shell/KnownFolders.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/Environment.h"
#include "base/FileAccess.h"
#include "platform/posix/UserDirs.h"

namespace shell {

namespace {

// An XDG base folder: the variable when it holds an absolute path (relative ones are to be
// ignored), else the fallback under the home folder.
std::optional<std::string> XdgFolder(const char* variable, const char* underHome) {
    std::string value = EnvironmentValue(variable);
    if (!value.empty() && value.front() == '/') {
        return value;
    }
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        return std::nullopt;
    }
    return home + underHome;
}

constexpr std::uintmax_t kUserDirsLimit = 64 * 1024;

}  // namespace

std::optional<std::string> UserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::optional<std::string> UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::optional<std::string> SystemConfigFolder() {
    return std::string("/etc");
}

std::optional<std::string> DocumentsFolder() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> folder;
    if (std::optional<std::string> configHome = UserConfigFolder()) {
        std::error_code ignored;  // no user-dirs.dirs: the default folder
        if (std::optional<std::string> text = file_access::ReadFileBounded(
                *configHome + "/user-dirs.dirs", kUserDirsLimit, ignored)) {
            folder = DocumentsFolderFromUserDirs(*text, home);
        }
    }
    if (!folder) {
        folder = home + "/Documents";
    }
    if (mkdir(folder->c_str(), 0777) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace shell
