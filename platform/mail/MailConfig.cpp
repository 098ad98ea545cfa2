/*
 * Reads the mail settings file into a MailConfig. ParseMailConfig walks the text line by line,
 * tracking the current section: keys under [Mail] go to mailSettings, keys under "[profile name]"
 * fill the profile just appended to profiles, and keys in any other section or before the first
 * section are dropped. ReadMailConfig chains MailConfigPath, a size-bounded read and the parser,
 * giving empty settings whenever there is no path or no text.
 */
#include "platform/mail/MailConfig.h"

#include <algorithm>

#include "base/FileAccess.h"
#include "base/TextCompare.h"
#include "base/TextSplit.h"
#include "base/TextTrim.h"
#include "platform/shell/KnownFolders.h"

namespace {

constexpr std::string_view kMailSection = "mail";
constexpr std::string_view kProfilePrefix = "profile ";

// The settings file is a few lines; anything larger is not one.
constexpr std::uintmax_t kMailConfigLimit = 1024 * 1024;

}  // namespace

// Returns the first key that matches; the parser keeps only the first of a repeated key, so that
// is the only one.
std::optional<std::string> MailConfig::MailSetting(std::string_view key) const {
    for (const auto& [name, value] : mailSettings) {
        if (EqualsIgnoringAsciiCase(name, key)) {
            return value;
        }
    }
    return std::nullopt;
}

// Exact comparison: "Work" and "work" are two different profiles.
const MailProfile* MailConfig::FindProfile(std::string_view name) const {
    for (const MailProfile& profile : profiles) {
        if (profile.name == name) {
            return &profile;
        }
    }
    return nullptr;
}

MailConfig ParseMailConfig(std::string_view text) {
    enum class Section { None, Mail, Profile, Skipped };
    MailConfig config;
    Section section = Section::None;
    for (std::string_view untrimmed : TextLines(text)) {
        std::string_view line = TrimBlanks(untrimmed);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            std::string_view name = TrimBlanks(
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            if (EqualsIgnoringAsciiCase(name, kMailSection)) {
                section = Section::Mail;
            } else if (StartsWithIgnoringAsciiCase(name, kProfilePrefix)) {
                // "[ Profile Work ]" gives the name "Profile Work", then "Work" once the
                // 8-character prefix is removed; "[profile]" lacks the blank and is skipped.
                std::string profileName(TrimBlanks(name.substr(kProfilePrefix.size())));
                if (profileName.empty() || config.FindProfile(profileName)) {
                    // Skipping keeps a second section of the same name from overwriting the first
                    // one's values.
                    section = Section::Skipped;
                } else {
                    config.profiles.push_back(MailProfile{std::move(profileName), {}, {}, {}});
                    section = Section::Profile;
                }
            } else {
                section = Section::Skipped;
            }
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            // A line with no '=' is ignored in every section.
            continue;
        }
        std::string_view key = TrimBlanks(line.substr(0, equals));
        std::string value(TrimBlanks(line.substr(equals + 1)));
        if (section == Section::Mail) {
            // A key seen before, in any ASCII case, keeps its first value.
            if (!config.MailSetting(key)) {
                config.mailSettings.emplace_back(std::string(key), std::move(value));
            }
        } else if (section == Section::Profile) {
            // back() is this section's profile, as entering a Profile section is the only place a
            // profile is appended.
            MailProfile& profile = config.profiles.back();
            if (EqualsIgnoringAsciiCase(key, "url")) {
                profile.url = std::move(value);
            } else if (EqualsIgnoringAsciiCase(key, "user")) {
                profile.user = std::move(value);
            } else if (EqualsIgnoringAsciiCase(key, "from")) {
                profile.from = std::move(value);
            }
        }
    }
    return config;
}

std::string MailConfigPath() {
    std::optional<std::string> folder = shell::UserConfigFolder();
    return folder ? *folder + "/quorvane/mail.ini" : std::string();
}

MailConfig ReadMailConfig() {
    std::string path = MailConfigPath();
    if (path.empty()) {
        return {};
    }
    std::error_code error;  // no file: no settings
    // The error is not examined: any read that yields no text gives empty settings.
    std::optional<std::string> text = file_access::ReadFileBounded(path, kMailConfigLimit, error);
    return text ? ParseMailConfig(*text) : MailConfig{};
}
