#include "platform/posix/UserDirs.h"

namespace shell {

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

}  // namespace shell
