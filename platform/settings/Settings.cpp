/*
 * Looks up a named setting by reading each setting file in turn and scanning its lines for "name =
 * value". The first file that yields the name wins; a file that is missing, unreadable or over the
 * size limit is passed over as if it set nothing.
 */
#include "platform/settings/Settings.h"

#include "base/Environment.h"
#include "base/FileAccess.h"
#include "base/TextSplit.h"
#include "base/TextTrim.h"
#include "platform/shell/KnownFolders.h"

namespace settings {

namespace {

// A settings file is a few lines; anything larger is not one.
constexpr std::uintmax_t kSettingsFileLimit = 1024 * 1024;

}  // namespace

// Blank lines and lines starting with '#' after trimming are skipped, the name is compared exactly
// (case counts), and the first matching line wins; the split is at the first '=', so "  a = b=c "
// gives "b=c".
std::optional<std::string> SettingFromText(std::string_view text, std::string_view name) {
    for (std::string_view untrimmed : TextLines(text)) {
        std::string_view line = TrimBlanks(untrimmed);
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

// An empty QUORVANE_CONFIG adds nothing and each absent folder is skipped, so the list can be
// empty and ReadSetting then gives nothing.
std::vector<std::string> SettingFiles() {
    std::vector<std::string> files;
    if (std::string named = EnvironmentValue("QUORVANE_CONFIG"); !named.empty()) {
        files.push_back(named);
    }
    if (std::optional<std::string> folder = shell::UserConfigFolder()) {
        files.push_back(*folder + "/quorvane/quorvane.conf");
    }
    if (std::optional<std::string> folder = shell::SystemConfigFolder()) {
        files.push_back(*folder + "/quorvane/quorvane.conf");
    }
    if (std::optional<std::string> folder = shell::ProgramFolder()) {
        files.push_back(*folder + "/quorvane.conf");
    }
    return files;
}

std::optional<std::string> ReadSetting(std::string_view name) {
    for (const std::string& path : SettingFiles()) {
        std::error_code error;  // a file that cannot be read sets nothing
        std::optional<std::string> text =
            file_access::ReadFileBounded(path, kSettingsFileLimit, error);
        if (!text) {
            continue;
        }
        if (std::optional<std::string> value = SettingFromText(*text, name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace settings
