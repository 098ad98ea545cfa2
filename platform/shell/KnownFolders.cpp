/*
 * Finds the user's documents folder from the user-dirs file in the configuration home, falling
 * back to Documents under HOME, and creates the folder when it is missing.
 */
#include "platform/shell/KnownFolders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace shell {

namespace {

// An unset variable and an empty one both give an empty string, which callers treat as absent.
std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

// Only the first XDG_DOCUMENTS_DIR line counts: trailing blanks and carriage returns and one pair
// of surrounding quotes are stripped, and the value must start with $HOME or '/', otherwise
// nothing is given. With home "/h/u", XDG_DOCUMENTS_DIR="$HOME/Docs/" gives "/h/u/Docs"; a bare
// "/" keeps its slash.
std::optional<std::string> DocumentsFolderFromUserDirs(std::string_view text,
                                                       const std::string& home) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line.substr(first, kKey.size()) != kKey) {
            continue;
        }
        std::string_view value = line.substr(first + kKey.size());
        while (!value.empty() &&
               (value.back() == ' ' || value.back() == '\t' || value.back() == '\r')) {
            value.remove_suffix(1);
        }
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        std::string folder;
        if (value.substr(0, 5) == "$HOME") {
            folder = home + std::string(value.substr(5));
        } else if (!value.empty() && value.front() == '/') {
            folder = std::string(value);
        } else {
            return std::nullopt;
        }
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    return std::nullopt;
}

std::optional<std::string> DocumentsFolder() {
    std::string home = EnvironmentValue("HOME");
    if (home.empty()) {
        return std::nullopt;
    }
    std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    if (configHome.empty()) {
        configHome = home + "/.config";
    }
    std::optional<std::string> folder;
    // A missing or unreadable user-dirs file, like one without a usable entry, falls through to
    // HOME/Documents.
    if (std::ifstream userDirs(configHome + "/user-dirs.dirs"); userDirs) {
        std::ostringstream text;
        text << userDirs.rdbuf();
        folder = DocumentsFolderFromUserDirs(text.str(), home);
    }
    if (!folder) {
        folder = home + "/Documents";
    }
    // An existing folder (EEXIST) is accepted; mkdir creates only the last component, so a missing
    // parent makes the lookup give nothing.
    if (mkdir(folder->c_str(), 0777) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    return folder;
}

}  // namespace shell
