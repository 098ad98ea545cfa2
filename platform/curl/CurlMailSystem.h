#pragma once

#include "platform/mail/MailSystem.h"

// The mail set-up of this user: quorvane/mail.ini in the configuration folder, sent through
// libcurl.
class CurlMailSystem : public MailSystem {
public:
    std::string MailSetting(std::string_view key, std::string_view defaultValue) override;
    std::vector<std::string> ProfileNames() override;
    std::unique_ptr<MailLibrary> LoadMailLibrary() override;
};
