#include "platform/linux/SystemFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

SystemFiles::SystemFiles(std::string rootFolder) : root(std::move(rootFolder)) {
    while (root.size() > 1 && root.back() == '/') {
        root.pop_back();
    }
}

std::string SystemFiles::Resolve(std::string_view path) const {
    if (root == "/") {
        return std::string(path);
    }
    return root + std::string(path);
}

std::optional<std::string> SystemFiles::ReadText(std::string_view path) const {
    // Files under /proc and /sys report a size of 0 or 4096 whatever they hold, so read until
    // the end instead of trusting the size.
    int descriptor = open(Resolve(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            close(descriptor);
            return std::nullopt;
        }
        if (got == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    close(descriptor);
    return text;
}

std::optional<std::string> SystemFiles::ReadLine(std::string_view path) const {
    std::optional<std::string> text = ReadText(path);
    if (!text) {
        return std::nullopt;
    }
    std::size_t end = text->find('\n');
    if (end != std::string::npos) {
        text->resize(end);
    }
    if (!text->empty() && text->back() == '\r') {
        text->pop_back();
    }
    return text;
}

std::vector<std::string> SystemFiles::List(std::string_view folder) const {
    std::vector<std::string> names;
    DIR* directory = opendir(Resolve(folder).c_str());
    if (!directory) {
        return names;
    }
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(std::move(name));
        }
    }
    closedir(directory);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> SystemFiles::ReadLink(std::string_view path) const {
    char target[4096];
    ssize_t length = readlink(Resolve(path).c_str(), target, sizeof target - 1);
    if (length < 0) {
        return std::nullopt;
    }
    return std::string(target, static_cast<std::size_t>(length));
}

bool SystemFiles::Exists(std::string_view path) const {
    struct stat info {};
    return stat(Resolve(path).c_str(), &info) == 0;
}
