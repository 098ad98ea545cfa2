/*
 * Scans user-dirs.dirs text line by line for the first XDG_DOCUMENTS_DIR setting. It strips the
 * surrounding quotes, expands a leading $HOME and trims trailing slashes.
 */
#include "platform/posix/UserDirs.h"

#include "base/TextSplit.h"

namespace shell {

std::optional<std::string> DocumentsFolderFromUserDirs(std::string_view text,
                                                       const std::string& home) {
    constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    for (std::string_view line : TextLines(text)) {
        std::string_view setting = TrimStart(line, kSpaceAndTab);
        if (!setting.starts_with(kKey)) {
            continue;
        }
        std::string_view value = TrimEnd(setting.substr(kKey.size()), kLineBlanks);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        std::string folder;
        // For example, "$HOME/Documents" becomes home + "/Documents". A value that is neither
        // based on $HOME nor absolute ends the search with nothing, even if a later line sets the
        // key again.
        if (value.substr(0, 5) == "$HOME") {
            folder = home + std::string(value.substr(5));
        } else if (!value.empty() && value.front() == '/') {
            folder = std::string(value);
        } else {
            return std::nullopt;
        }
        // Trailing slashes are removed, but a lone "/" is kept.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    return std::nullopt;
}

}  // namespace shell
