#pragma once

#include <iosfwd>
#include <optional>
#include <string>

class MailSystem;

struct SendOptions {
    std::string file;  // a .qvr file or a report text
    std::string name;
    std::string email;
    std::string ticket;
    std::string phone;
    std::string comment;
    std::optional<std::string> profile;  // nothing: the first in the sorted list, as preselected
};

// Exit status when the report was not sent (including when it could not be saved).
inline constexpr int kExitNotSent = 1;

// The Send button with the options in place of the dialog's fields: writes them into the
// report's header, saves the report in the Reports folder and mails it to the support desk.
// Prints where the report was saved and whether it was sent; returns 0 when it was sent,
// kExitNotSent when not, and kExitBadInput for a file, address or profile it cannot use.
int RunSendCommand(const SendOptions& options, MailSystem& mail, std::ostream& out,
                   std::ostream& err);
