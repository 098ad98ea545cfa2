/*
 * Answers mail settings and profile names from a freshly read mail configuration; a missing
 * setting gives the default passed in.
 */
#include "platform/curl/CurlMailSystem.h"

#include "platform/mail/MailConfig.h"

std::string CurlMailSystem::MailSetting(std::string_view key, std::string_view defaultValue) {
    return ReadMailConfig().MailSetting(key).value_or(std::string(defaultValue));
}

std::vector<std::string> CurlMailSystem::ProfileNames() {
    std::vector<std::string> names;
    for (const MailProfile& profile : ReadMailConfig().profiles) {
        names.push_back(profile.name);
    }
    return names;
}
