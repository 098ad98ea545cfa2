#pragma once

#include "platform/mail/MailSystem.h"

// The mail set-up of Windows: the [Mail] section of WIN.INI says whether a mail system is
// installed, its profile table lists the profiles, and MAPI32.dll sends.
class WindowsMailSystem : public MailSystem {
public:
    std::string MailSetting(std::string_view key, std::string_view defaultValue) override;
    std::vector<std::string> ProfileNames() override;
    std::unique_ptr<MailLibrary> LoadMailLibrary() override;
};
