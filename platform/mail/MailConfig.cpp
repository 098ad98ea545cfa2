#include "platform/mail/MailConfig.h"

#include <algorithm>

#include "base/FileAccess.h"
#include "base/TextTrim.h"
#include "platform/shell/KnownFolders.h"

namespace {

constexpr std::string_view kMailSection = "mail";
constexpr std::string_view kProfilePrefix = "profile ";

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// The settings file is a few lines; anything larger is not one.
constexpr std::uintmax_t kMailConfigLimit = 1024 * 1024;

}  // namespace

std::optional<std::string> MailConfig::MailSetting(std::string_view key) const {
    for (const auto& [name, value] : mailSettings) {
        if (EqualsIgnoringCase(name, key)) {
            return value;
        }
    }
    return std::nullopt;
}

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
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            std::size_t close = line.find(']');
            std::string_view name = TrimBlanks(
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            if (EqualsIgnoringCase(name, kMailSection)) {
                section = Section::Mail;
            } else if (StartsWithIgnoringCase(name, kProfilePrefix)) {
                std::string profileName(TrimBlanks(name.substr(kProfilePrefix.size())));
                if (profileName.empty() || config.FindProfile(profileName)) {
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
            continue;
        }
        std::string_view key = TrimBlanks(line.substr(0, equals));
        std::string value(TrimBlanks(line.substr(equals + 1)));
        if (section == Section::Mail) {
            if (!config.MailSetting(key)) {
                config.mailSettings.emplace_back(std::string(key), std::move(value));
            }
        } else if (section == Section::Profile) {
            MailProfile& profile = config.profiles.back();
            if (EqualsIgnoringCase(key, "url")) {
                profile.url = std::move(value);
            } else if (EqualsIgnoringCase(key, "user")) {
                profile.user = std::move(value);
            } else if (EqualsIgnoringCase(key, "from")) {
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
    std::optional<std::string> text = file_access::ReadFileBounded(path, kMailConfigLimit, error);
    return text ? ParseMailConfig(*text) : MailConfig{};
}
