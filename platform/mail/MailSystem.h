#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mail/SimpleMapi.h"

// The user's mail set-up: whether mail is installed, the mail profiles, and the mail library
// that sends. Nothing is kept between calls; each reads the set-up as it is then.
class MailSystem {
public:
    virtual ~MailSystem() = default;
    // The value of `key` in the [Mail] section of the mail settings, else `defaultValue`.
    virtual std::string MailSetting(std::string_view key, std::string_view defaultValue) = 0;
    // The names of the mail profiles, in the order the settings hold them; empty when there are
    // none or they cannot be read.
    virtual std::vector<std::string> ProfileNames() = 0;
    // Loads the mail library; null when it cannot be loaded.
    virtual std::unique_ptr<MailLibrary> LoadMailLibrary() = 0;
};
