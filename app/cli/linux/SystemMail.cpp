#include "app/cli/SystemMail.h"

#include "platform/curl/CurlMailSystem.h"

// The user's mail profiles, sent through the mail module.
std::unique_ptr<MailSystem> MakeSystemMail() {
    return std::make_unique<CurlMailSystem>();
}
