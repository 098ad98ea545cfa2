#include "app/cli/SystemMail.h"

#include "platform/windows/mail/WindowsMailSystem.h"

// The system's own mail set-up and mail library.
std::unique_ptr<MailSystem> MakeSystemMail() {
    return std::make_unique<WindowsMailSystem>();
}
