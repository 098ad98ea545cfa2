/*
 * Wraps a mail system so that the mail library's logon, send and logoff run through the supplied
 * away-from-window runner, while settings, profile names and the failure text are passed straight
 * on. LoadMailLibrary wraps each library it loads. Each Find call in turn wraps the inner entry in
 * a lambda that runs it through the runner and hands back its result.
 */
#include "app/desktop/WorkAwayFromWindow.h"

#include <utility>

namespace desktop {

namespace {

// Owns the inner library; the entries it returns capture this object, so they must not be called
// after it is destroyed.
class MailLibraryAwayFromWindow final : public MailLibrary {
public:
    MailLibraryAwayFromWindow(std::unique_ptr<MailLibrary> library, AwayFromWindow away)
        : inner(std::move(library)), awayFromWindow(std::move(away)) {}

    mapi::LogonEntry FindLogon() override {
        mapi::LogonEntry entry = inner->FindLogon();
        // A missing entry stays empty, so callers can still test for it.
        if (!entry) {
            return entry;
        }
        return [this, entry](mapi::UiParam uiParam, const std::string& profileName,
                             std::uint32_t flags, mapi::SessionHandle& session) {
            // Stays kFailure if the runner returns without running the work.
            mapi::Result result = mapi::kFailure;
            awayFromWindow([&] { result = entry(uiParam, profileName, flags, session); });
            return result;
        };
    }

    mapi::SendMailEntry FindSendMail() override {
        mapi::SendMailEntry entry = inner->FindSendMail();
        if (!entry) {
            return entry;
        }
        return [this, entry](mapi::SessionHandle session, mapi::UiParam uiParam,
                             const mapi::Message& message, std::uint32_t flags) {
            mapi::Result result = mapi::kFailure;
            awayFromWindow([&] { result = entry(session, uiParam, message, flags); });
            return result;
        };
    }

    mapi::LogoffEntry FindLogoff() override {
        mapi::LogoffEntry entry = inner->FindLogoff();
        if (!entry) {
            return entry;
        }
        return
            [this, entry](mapi::SessionHandle session, mapi::UiParam uiParam, std::uint32_t flags) {
                mapi::Result result = mapi::kFailure;
                awayFromWindow([&] { result = entry(session, uiParam, flags); });
                return result;
            };
    }

    // Read on the calling thread, not through the runner.
    std::string LastFailure() const override { return inner->LastFailure(); }

private:
    std::unique_ptr<MailLibrary> inner;
    AwayFromWindow awayFromWindow;
};

}  // namespace

// Holds `mail` by reference, so it must outlive this object.
MailSystemAwayFromWindow::MailSystemAwayFromWindow(MailSystem& mail, AwayFromWindow away)
    : inner(mail), awayFromWindow(std::move(away)) {}

std::string MailSystemAwayFromWindow::MailSetting(std::string_view key,
                                                  std::string_view defaultValue) {
    return inner.MailSetting(key, defaultValue);
}

std::vector<std::string> MailSystemAwayFromWindow::ProfileNames() {
    return inner.ProfileNames();
}

std::unique_ptr<MailLibrary> MailSystemAwayFromWindow::LoadMailLibrary() {
    std::unique_ptr<MailLibrary> library = inner.LoadMailLibrary();
    if (!library) {
        return nullptr;
    }
    // Each wrapped library gets its own copy of the runner.
    return std::make_unique<MailLibraryAwayFromWindow>(std::move(library), awayFromWindow);
}

}  // namespace desktop
