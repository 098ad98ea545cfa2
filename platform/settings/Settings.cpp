#include "platform/settings/Settings.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "report/TextTrim.h"

namespace settings {

namespace {

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string ProgramFolder() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return {};
    }
    std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

}  // namespace

std::optional<std::string> SettingFromText(std::string_view text, std::string_view name) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && TrimBlanks(line.substr(0, equals)) == name) {
            return std::string(TrimBlanks(line.substr(equals + 1)));
        }
    }
    return std::nullopt;
}

std::vector<std::string> SettingFiles() {
    std::vector<std::string> files;
    if (std::string named = EnvironmentValue("QUORVANE_CONFIG"); !named.empty()) {
        files.push_back(named);
    }
    std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
    if (configHome.empty() && !EnvironmentValue("HOME").empty()) {
        configHome = EnvironmentValue("HOME") + "/.config";
    }
    if (!configHome.empty()) {
        files.push_back(configHome + "/quorvane/quorvane.conf");
    }
    files.push_back("/etc/quorvane/quorvane.conf");
    if (std::string folder = ProgramFolder(); !folder.empty()) {
        files.push_back(folder + "/quorvane.conf");
    }
    return files;
}

std::optional<std::string> ReadSetting(std::string_view name) {
    for (const std::string& path : SettingFiles()) {
        std::ifstream file(path);
        if (!file) {
            continue;
        }
        std::ostringstream text;
        text << file.rdbuf();
        if (std::optional<std::string> value = SettingFromText(text.str(), name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace settings
