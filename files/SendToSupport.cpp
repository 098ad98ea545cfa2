/*
 * Implements the Send command as a fixed sequence: the contact dialog, then writing its details
 * into the report header, then saving the report under a new default name, then handing that file
 * to the system mail library. A failing step stops the sequence and records a reason in the
 * SendOutcome. A file already saved stays on disk and its path is returned. Once logon has
 * succeeded, the session is logged off whether sending worked or not.
 */
#include "files/SendToSupport.h"

#include <string_view>

#include "base/TextEncoding.h"
#include "base/TextFormat.h"
#include "collect/ReportVocabulary.h"
#include "files/CSendDlg.h"
#include "files/MakerAddresses.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "platform/mail/MailSystem.h"
#include "resources/StringIds.h"

namespace {

// The subject is the ticket followed by the localised subject text. The note fills the localised
// template with name, e-mail, ticket, phone and comment, in that order. The saved report file is
// the only attachment.
mapi::Message ComposeMessage(const CSendDlg& dialog, const std::string& reportPath) {
    const ResourceModule& resources = ProgramResources();
    mapi::Message message;
    message.subject = Utf16ToUtf8(dialog.m_strTicket + u" " +
                                  LoadLocalisedString(resources, string_id::kMailSubject));
    message.noteText = Utf16ToUtf8(FillIn(LoadLocalisedString(resources, string_id::kMailNote),
                                          {dialog.m_strName, dialog.m_strEmail, dialog.m_strTicket,
                                           dialog.m_strPhone, dialog.m_strComment}));
    message.flags = 0;
    message.originator = {mapi::kOriginator, Utf16ToUtf8(dialog.m_strName),
                          Utf16ToUtf8(dialog.m_strEmail)};
    message.recipients.push_back(
        {mapi::kTo, maker_address::kSupportName, maker_address::kSupportMailbox});
    message.files.push_back({0, mapi::kPositionNone, reportPath, {}});
    return message;
}

// The mail library's own failure text wins; without one, the reason reads for example "sending
// failed (mail result 2)".
std::string Reason(MailLibrary& library, std::string_view what, mapi::Result result) {
    std::string reason = library.LastFailure();
    return reason.empty() ? std::string(what) + " (mail result " + std::to_string(result) + ")"
                          : reason;
}

}  // namespace

bool IsMapiAvailable(MailSystem& mail) {
    // A missing setting reads as "0", so absence and "0" both mean mail is not set up; any other
    // value, even an empty one, counts as set up.
    return mail.MailSetting("MAPI", "0") != "0";
}

SendOutcome SendToSupport(std::u16string& reportXml, WindowHandle mainWindow, MailSystem& mail,
                          SendDialogView& view, const std::optional<ScannedMachine>& scannedOn) {
    SendOutcome outcome;
    CSendDlg dialog(mail, view);
    // Any close other than Send leaves every outcome field false or empty and the report text
    // untouched.
    if (dialog.DoModal() != kIdOk) {
        return outcome;
    }
    outcome.confirmed = true;

    // The details stay in the current report, so a later Save As includes them.
    ReportFiles::SetHeaderValue(vocab::ForSupport, u"True", reportXml);
    // Empty fields are skipped, so a value already in the header survives a blank entry.
    const std::pair<std::u16string_view, const std::u16string*> details[] = {
        {vocab::TrackingID, &dialog.m_strTicket},
        {vocab::Contact_Name, &dialog.m_strName},
        {vocab::Email, &dialog.m_strEmail},
        {vocab::Phone, &dialog.m_strPhone},
    };
    for (const auto& [element, value] : details) {
        if (!value->empty()) {
            ReportFiles::SetHeaderValue(element, *value, reportXml);
        }
    }

    // No dialogs are passed: the file goes to the default folder under a fresh name and never over
    // an earlier report.
    ReportFiles files(reportXml, mainWindow);
    files.ScannedOn(scannedOn);
    std::string path;
    ReportFileResult saved = files.BuildDefaultReportPath(path);
    if (saved) {
        saved = files.WriteNewReportFile(path);
    }
    if (!saved) {
        ShowReportFileFailure(mainWindow, saved);
        outcome.failure = saved.failure;
        return outcome;
    }
    outcome.savedPath = path;

    // No box is shown here: the report is already saved, and the caller gets the reason.
    if (!IsMapiAvailable(mail)) {
        outcome.failure =
            "mail is not set up (the MAPI setting of the [Mail] section is 0 or missing)";
        return outcome;
    }
    std::unique_ptr<MailLibrary> library = mail.LoadMailLibrary();
    if (!library) {
        LocalisedMessageBox(mainWindow, string_id::kSendFailed, kMessageIconError);
        outcome.failure = "the mail library cannot be loaded";
        return outcome;
    }
    mapi::LogonEntry logon = library->FindLogon();
    if (!logon) {
        library.reset();
        LocalisedMessageBox(mainWindow, string_id::kSendFailed, kMessageIconError);
        outcome.failure = "the mail library has no logon";
        return outcome;
    }
    mapi::SessionHandle session = 0;
    // Logs on with the profile chosen in the dialog, letting the mail system show its own logon
    // UI; a refusal or cancel shows no box from this code.
    if (mapi::Result result =
            logon(mainWindow, Utf16ToUtf8(dialog.m_strProfile), mapi::kLogonUi, session);
        result != mapi::kSuccess) {
        // Refused or cancelled: the mail system has said why, if it wanted to.
        outcome.failure = Reason(*library, "the mail logon failed", result);
        return outcome;
    }

    auto logoff = [&] {
        // The logoff entry is looked up only when needed; a library without one leaves the session
        // as it is.
        if (mapi::LogoffEntry entry = library->FindLogoff()) {
            entry(session, nullptr, 0);
        }
    };
    mapi::SendMailEntry sendMail = library->FindSendMail();
    if (!sendMail) {
        logoff();
        library.reset();
        LocalisedMessageBox(mainWindow, string_id::kSendFailed, kMessageIconError);
        outcome.failure = "the mail library cannot send";
        return outcome;
    }
    mapi::Result result = sendMail(session, nullptr, ComposeMessage(dialog, path), 0);
    if (result == mapi::kSuccess) {
        outcome.sent = true;
        LocalisedMessageBox(mainWindow, string_id::kSendSucceeded, kMessageIconInformation);
    } else {
        outcome.failure = Reason(*library, "sending failed", result);
        LocalisedMessageBox(mainWindow, string_id::kSendFailed, kMessageIconError);
    }
    logoff();
    return outcome;
}
