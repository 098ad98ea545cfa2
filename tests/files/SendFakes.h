#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "files/CSendDlg.h"
#include "localisation/Localisation.h"
#include "platform/mail/MailSystem.h"
#include "resources/ResourceModule.h"

// Stand-ins for the user, the message boxes and the mail system of the send command. Each
// writes what happens to one shared event list, so that tests can check the order.
using EventLog = std::vector<std::string>;

inline const WindowHandle kMainWindow = reinterpret_cast<WindowHandle>(0x1000);
inline const WindowHandle kDialogWindow = reinterpret_cast<WindowHandle>(0x2000);

// Message boxes as events "message ID", where ID is the string the text is, with " to dialog"
// when the dialog owns it and " (info)" for the information icon.
class RecordingMessages : public MessageUi {
public:
    explicit RecordingMessages(EventLog& eventLog) : events(eventLog) { InstallMessageUi(this); }
    ~RecordingMessages() override { InstallMessageUi(nullptr); }
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    int ShowMessage(WindowHandle owner, const std::u16string&, const std::u16string& text,
                    unsigned style) override {
        std::string event = "message ?" + Utf16ToUtf8(text);
        for (unsigned id : {136u, 139u, 144u, 149u, 182u, 183u}) {
            if (text == LoadLocalisedString(ProgramResources(), id)) {
                event = "message " + std::to_string(id);
            }
        }
        if (owner == kDialogWindow) {
            event += " to dialog";
        } else if (owner != kMainWindow) {
            event += " to another window";
        }
        if (style == kMessageIconInformation) {
            event += " (info)";
        } else if (style != kMessageIconError) {
            event += " (style " + std::to_string(style) + ")";
        }
        events.push_back(event);
        return kAnswerOk;
    }

private:
    EventLog& events;
};

// The user at the dialog: each press is a step that may change what the controls hold and
// says which button is pressed. What the dialog showed at each step is kept.
class ScriptedSendDialog : public SendDialogView {
public:
    struct Shown {
        std::vector<std::u16string> profiles;
        int selected;
        std::u16string email;
    };
    using Step = std::function<int(CSendDlg&)>;

    explicit ScriptedSendDialog(std::vector<Step> presses) : steps(std::move(presses)) {}

    WindowHandle Window() override { return kDialogWindow; }

    int WaitForButton(CSendDlg& dialog) override {
        Shown seen{{}, dialog.m_cbProfiles.GetCurSel(), dialog.m_strEmail};
        for (int i = 0; i < dialog.m_cbProfiles.GetCount(); ++i) {
            seen.profiles.push_back(dialog.m_cbProfiles.GetLBText(i));
        }
        shown.push_back(std::move(seen));
        if (next >= steps.size()) {
            return kIdCancel;  // a script that ran out closes the dialog
        }
        return steps[next++](dialog);
    }

    std::vector<Shown> shown;

private:
    std::vector<Step> steps;
    std::size_t next = 0;
};

// Fills in the fields and presses Send.
inline ScriptedSendDialog::Step Fill(std::u16string name, std::u16string email,
                                     std::u16string ticket, std::u16string phone,
                                     std::u16string comment) {
    return [=](CSendDlg& dialog) {
        dialog.m_strName = name;
        dialog.m_strEmail = email;
        dialog.m_strTicket = ticket;
        dialog.m_strPhone = phone;
        dialog.m_strComment = comment;
        return kIdOk;
    };
}

inline ScriptedSendDialog::Step PressSend() {
    return [](CSendDlg&) { return kIdOk; };
}

inline ScriptedSendDialog::Step PressCancel() {
    return [](CSendDlg&) { return kIdCancel; };
}

// How the fake mail system is set up.
struct FakeMail {
    std::optional<std::string> mapiSetting = "1";
    std::vector<std::string> profiles = {};
    bool loads = true;
    bool hasLogon = true;
    bool hasSendMail = true;
    bool hasLogoff = true;
    mapi::Result logonResult = mapi::kSuccess;
    mapi::Result sendResult = mapi::kSuccess;
};

// A mail system whose library logs "load", "logon PROFILE flags N", "send flags N",
// "logoff", and "release" when it is destroyed; the message sent is kept.
class FakeMailSystem : public MailSystem {
public:
    FakeMailSystem(FakeMail mailSetup, EventLog& eventLog)
        : setup(std::move(mailSetup)), events(eventLog) {}

    std::string MailSetting(std::string_view key, std::string_view defaultValue) override {
        if (key == "MAPI" && setup.mapiSetting) {
            return *setup.mapiSetting;
        }
        return std::string(defaultValue);
    }
    std::vector<std::string> ProfileNames() override { return setup.profiles; }
    std::unique_ptr<MailLibrary> LoadMailLibrary() override {
        events.push_back("load");
        if (!setup.loads) {
            return nullptr;
        }
        return std::make_unique<Library>(*this);
    }

    FakeMail setup;
    std::optional<mapi::Message> sent;
    mapi::SessionHandle sentSession = 0;
    mapi::SessionHandle loggedOffSession = 0;

private:
    static constexpr mapi::SessionHandle kSession = 42;

    class Library : public MailLibrary {
    public:
        explicit Library(FakeMailSystem& owner) : mail(owner) {}
        ~Library() override { mail.events.push_back("release"); }

        mapi::LogonEntry FindLogon() override {
            if (!mail.setup.hasLogon) {
                return {};
            }
            return [this](mapi::UiParam ui, const std::string& profile, std::uint32_t flags,
                          mapi::SessionHandle& session) {
                mail.events.push_back("logon '" + profile + "' flags " + std::to_string(flags) +
                                      (ui == kMainWindow ? "" : " over another window"));
                session = mail.setup.logonResult == mapi::kSuccess ? kSession : 0;
                return mail.setup.logonResult;
            };
        }
        mapi::SendMailEntry FindSendMail() override {
            if (!mail.setup.hasSendMail) {
                return {};
            }
            return [this](mapi::SessionHandle session, mapi::UiParam, const mapi::Message& message,
                          std::uint32_t flags) {
                mail.events.push_back("send flags " + std::to_string(flags));
                mail.sent = message;
                mail.sentSession = session;
                return mail.setup.sendResult;
            };
        }
        mapi::LogoffEntry FindLogoff() override {
            if (!mail.setup.hasLogoff) {
                return {};
            }
            return [this](mapi::SessionHandle session, mapi::UiParam, std::uint32_t) {
                mail.events.push_back("logoff");
                mail.loggedOffSession = session;
                return mapi::kSuccess;
            };
        }
        std::string LastFailure() const override { return {}; }

    private:
        FakeMailSystem& mail;
    };

    EventLog& events;
};
