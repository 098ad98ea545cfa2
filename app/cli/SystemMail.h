#pragma once

#include <memory>

#include "platform/mail/MailSystem.h"

// The mail system `send` goes through on the system the program is built for.
std::unique_ptr<MailSystem> MakeSystemMail();
