#pragma once

#include <memory>
#include <string>

#include "platform/mail/SimpleMapi.h"
#include "platform/windows/LoadedModule.h"

// The system's mail library, MAPI32.dll, loaded as every mail-sending program loads it and
// called through its three Simple MAPI entry points. Its text is single-byte in the system's
// ANSI code page: the UTF-8 of our messages is converted at these calls and nowhere else. The
// entry points it hands out call into this object and must not outlive it.
class SimpleMapiLibrary : public MailLibrary {
public:
    // Null when the library cannot be loaded.
    static std::unique_ptr<SimpleMapiLibrary> Load();

    mapi::LogonEntry FindLogon() override;
    mapi::SendMailEntry FindSendMail() override;
    mapi::LogoffEntry FindLogoff() override;
    std::string LastFailure() const override { return lastFailure; }

private:
    explicit SimpleMapiLibrary(LoadedModule loaded) : module(std::move(loaded)) {}
    // Notes the outcome of a call: kept, and traced, when it failed; forgotten when not.
    mapi::Result Outcome(const char* call, mapi::Result result);

    LoadedModule module;
    std::string lastFailure;
};
