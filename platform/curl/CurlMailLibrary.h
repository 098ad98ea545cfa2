#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/mail/MailConfig.h"
#include "platform/mail/SimpleMapi.h"

// The mail library on this system: a logon opens a session with one of the user's mail
// profiles and reaches its SMTP server, logging in with the profile's user and the password
// ~/.netrc holds for that server; a send submits one message with its attachments. The entry
// points it hands out call into this object and must not outlive it.
class CurlMailLibrary : public MailLibrary {
public:
    // Null when libcurl cannot be set up or has no SMTP.
    static std::unique_ptr<CurlMailLibrary> Load();
    ~CurlMailLibrary() override;

    mapi::LogonEntry FindLogon() override;
    mapi::SendMailEntry FindSendMail() override;
    mapi::LogoffEntry FindLogoff() override;
    std::string LastFailure() const override { return lastFailure; }

private:
    struct Session;

    CurlMailLibrary() = default;
    mapi::Result Logon(const std::string& profileName, mapi::SessionHandle& handle);
    mapi::Result SendMail(mapi::SessionHandle handle, const mapi::Message& message);
    mapi::Result Logoff(mapi::SessionHandle handle);
    mapi::Result Fail(mapi::Result result, std::string why);

    std::map<mapi::SessionHandle, std::unique_ptr<Session>> sessions;
    mapi::SessionHandle nextHandle = 1;
    std::string lastFailure;
};
