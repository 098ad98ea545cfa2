/*
 * Runs the send command through the same send path as the dialog: options are converted to UTF-16,
 * checked, and handed to SendToSupport with FilledInSendDialog standing in for the user. The
 * checks run in order: UTF-8 of each field, the e-mail address, the profile against the mail
 * system's names, then the report file and its version. The first bad input therefore ends the
 * command with kExitBadInput before anything is saved or sent. The outcome is printed as a "saved"
 * line when a path came back and a "sent" line, and the status is kExitOk only when the report
 * went out.
 */
#include "app/cli/SendCommand.h"

#include <ostream>

#include "app/cli/CliFiles.h"
#include "app/cli/Commands.h"
#include "base/TextEncoding.h"
#include "files/CSendDlg.h"
#include "files/ReportFiles.h"
#include "files/SendToSupport.h"
#include "localisation/Localisation.h"
#include "platform/mail/MailConfig.h"
#include "platform/mail/MailSystem.h"
#include "resources/StringIds.h"

namespace {

struct ContactDetails {
    std::u16string name;
    std::u16string email;
    std::u16string ticket;
    std::u16string phone;
    std::u16string comment;
    std::optional<std::u16string> profile;
};

// Fills in the dialog once with the details and presses Send; should the dialog stay open, it
// is cancelled.
class FilledInSendDialog : public SendDialogView {
public:
    explicit FilledInSendDialog(const ContactDetails& contact) : details(contact) {}

    WindowHandle Window() override { return nullptr; }

    // The first call fills in the fields and answers OK; every later call answers Cancel, so a
    // dialog that asks again ends instead of waiting.
    int WaitForButton(CSendDlg& dialog) override {
        if (pressed) {
            return kIdCancel;
        }
        pressed = true;
        dialog.m_strName = details.name;
        dialog.m_strEmail = details.email;
        dialog.m_strTicket = details.ticket;
        dialog.m_strPhone = details.phone;
        dialog.m_strComment = details.comment;
        if (details.profile) {
            // The name was already checked against ProfileNames in RunSendCommand before it was
            // widened.
            dialog.m_cbProfiles.SetCurSel(dialog.m_cbProfiles.FindStringExact(*details.profile));
        }
        return kIdOk;
    }

private:
    // Held by reference, so the ContactDetails must outlive the dialog; in RunSendCommand both are
    // locals of the same scope.
    const ContactDetails& details;
    bool pressed = false;
};

int BadInput(std::ostream& err, const std::string& message) {
    if (!message.empty()) {
        err << "quorvane-cli: " << message << '\n';
    }
    return kExitBadInput;
}

bool Widen(const std::string& value, std::u16string& wide) {
    std::optional<std::u16string> converted = Utf8ToUtf16(value);
    if (!converted) {
        return false;
    }
    wide = std::move(*converted);
    return true;
}

}  // namespace

int RunSendCommand(const SendOptions& options, MailSystem& mail, std::ostream& out,
                   std::ostream& err) {
    ContactDetails details;
    // Each option is paired with the field it fills, so one loop converts all five and names the
    // first value that is not UTF-8.
    const std::pair<const std::string*, std::u16string*> fields[] = {
        {&options.name, &details.name},       {&options.email, &details.email},
        {&options.ticket, &details.ticket},   {&options.phone, &details.phone},
        {&options.comment, &details.comment},
    };
    for (const auto& [value, wide] : fields) {
        if (!Widen(*value, *wide)) {
            return BadInput(err, "the value '" + *value + "' is not UTF-8 text");
        }
    }
    if (!CSendDlg::IsValidEmail(details.email)) {
        LocalisedMessageBox(nullptr, string_id::kInvalidEmail, kMessageIconError);
        return kExitBadInput;
    }
    if (options.profile) {
        std::u16string wide;
        bool known = false;
        for (const std::string& name : mail.ProfileNames()) {
            // Compared as UTF-8 strings before widening; the widened name is what the dialog's
            // profile list is searched for.
            known = known || name == *options.profile;
        }
        if (!known || !Widen(*options.profile, wide)) {
            return BadInput(
                err, "there is no mail profile '" + *options.profile + "' in " + MailConfigPath());
        }
        details.profile = std::move(wide);
    }

    ReadResult input = ReadAnyReport(options.file);
    if (input.error) {
        return BadInput(err, input.error->message);
    }
    // The program sends the report as its window holds it: without the byte-order mark.
    std::u16string report = std::move(input.text);
    DropByteOrderMark(report);
    if (!ReportFiles::HasSupportedVersion(report)) {
        LocalisedMessageBox(nullptr, string_id::kOpenIncorrectFormat, kMessageIconError);
        return kExitBadInput;
    }

    FilledInSendDialog dialog(details);
    SendOutcome outcome = SendToSupport(report, nullptr, mail, dialog);
    // Printed whether or not sending then succeeds, since a saved copy can exist without a sent
    // mail.
    if (!outcome.savedPath.empty()) {
        out << "saved: " << outcome.savedPath << '\n';
    }
    if (outcome.sent) {
        out << "sent: yes\n";
        return kExitOk;
    }
    std::string why = outcome.failure;
    // The mail configuration path is added only when a copy was saved and MAPI is not available.
    if (!outcome.savedPath.empty() && !IsMapiAvailable(mail)) {
        why += "; see " + MailConfigPath();
    }
    // With no failure text the line is just "sent: no"; the status is kExitNotSent either way.
    out << "sent: no" << (why.empty() ? "" : ": " + why) << '\n';
    return kExitNotSent;
}
