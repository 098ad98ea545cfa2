#pragma once

#include <optional>
#include <string>

#include "files/ReportFiles.h"
#include "localisation/MessageUi.h"

class MailSystem;
class SendDialogView;

// What the Send command did, for a caller that reports it; the user has seen the messages.
struct SendOutcome {
    bool confirmed = false;  // the dialog closed with Send
    std::string savedPath;   // the report file written; empty when none was
    bool sent = false;       // the mail system took the message
    // Why the report was not sent, in words for a terminal user; empty when sent or cancelled.
    std::string failure;
};

// Whether mail is set up: the [Mail] setting MAPI is there and not "0".
bool IsMapiAvailable(MailSystem& mail);

// The Send command: asks for the contact details, writes them into the report's header, saves
// the report in the Reports folder and mails that file to the support desk under the profile
// the user chose. Messages go to `mainWindow`. The saved file is named as ReportFiles names it for
// a report scanned on `scannedOn` (none: a report opened from a file).
SendOutcome SendToSupport(std::u16string& reportXml, WindowHandle mainWindow, MailSystem& mail,
                          SendDialogView& view,
                          const std::optional<ScannedMachine>& scannedOn = std::nullopt);
