#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The mail settings file, quorvane/mail.ini in the user's configuration folder:
//
//   [Mail]
//   MAPI = 1
//
//   [Profile Work]
//   url = smtp://mail.example.com:587
//   user = ann
//   from = ann@example.com
//
// Section and key names are matched without regard to ASCII case; profile names exactly.
// Lines starting with ";" or "#" are comments. See docs/mail-profiles.md.

struct MailProfile {
    std::string name;
    std::string url;
    std::string user;  // empty: no login
    std::string from;  // the account's own address; empty: none given
};

struct MailConfig {
    std::vector<std::pair<std::string, std::string>> mailSettings;  // the [Mail] section
    std::vector<MailProfile> profiles;                              // in file order

    std::optional<std::string> MailSetting(std::string_view key) const;
    const MailProfile* FindProfile(std::string_view name) const;
};

// The settings `text` holds. A profile named twice keeps its first section; a profile section
// without a name is left out.
MailConfig ParseMailConfig(std::string_view text);

// quorvane/mail.ini in the user's configuration folder; empty when the user has none.
std::string MailConfigPath();

// The settings file's content; empty settings when there is no file.
MailConfig ReadMailConfig();
