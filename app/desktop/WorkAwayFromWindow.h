#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/ProgramVersion.h"
#include "files/UpdateAnswerUi.h"
#include "files/UpdateServer.h"
#include "platform/mail/MailSystem.h"

namespace desktop {

// Runs `work` to its end on another thread and returns then, the window's own thread keeping
// the window drawn (and no other command started) meanwhile. The desktop program supplies one.
using AwayFromWindow = std::function<void(const std::function<void()>& work)>;

// `mail` with the calls that wait on the network, the mail library's logon, send and logoff,
// each made through `away`; the settings and the profile list are read where they are asked.
class MailSystemAwayFromWindow final : public MailSystem {
public:
    MailSystemAwayFromWindow(MailSystem& mail, AwayFromWindow away);

    std::string MailSetting(std::string_view key, std::string_view defaultValue) override;
    std::vector<std::string> ProfileNames() override;
    std::unique_ptr<MailLibrary> LoadMailLibrary() override;

private:
    MailSystem& inner;
    AwayFromWindow awayFromWindow;
};

// The update check of the window: the exchange with `server` made through `away`, its answer
// shown through `answers` on the calling thread once the exchange is over.
void CheckForUpdatesAwayFromWindow(const ProgramVersionSource& versionSource,
                                   UpdateAnswerUi& answers, const UpdateServer& server,
                                   const AwayFromWindow& away);

}  // namespace desktop
