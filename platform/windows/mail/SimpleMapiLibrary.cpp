/*
 * Wraps the Simple MAPI calls of MAPI32.dll as entries that the mail layer calls with UTF-8 text.
 * Each Find method looks up one export and returns a lambda that converts its text with
 * ToAnsiCodePage, calls the export, and passes the code through Outcome, which records the last
 * failure. AnsiMessage builds the MapiMessage for MAPISendMail and owns all converted strings and
 * descriptor arrays, so the pointers inside it stay valid for that call. A missing export gives an
 * empty entry, and text that is not UTF-8 fails before the system is called.
 */
#include "platform/windows/mail/SimpleMapiLibrary.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <mapi.h>

#include <deque>
#include <optional>
#include <vector>

#include "platform/trace/Trace.h"
#include "platform/windows/mail/AnsiText.h"

namespace {

constexpr wchar_t kLibraryName[] = L"MAPI32.dll";

// The layer's codes are passed to the system and compared with its results unchanged, so they must
// match exactly.
static_assert(mapi::kSuccess == SUCCESS_SUCCESS && mapi::kFailure == MAPI_E_FAILURE &&
                  mapi::kLogonUi == MAPI_LOGON_UI && mapi::kTo == MAPI_TO &&
                  mapi::kOriginator == MAPI_ORIG,
              "the layer's mail codes are the system's");

ULONG_PTR WindowParam(mapi::UiParam window) {
    return reinterpret_cast<ULONG_PTR>(window);
}

// The message's text in the code page, kept alive for as long as the call that takes its
// pointers.
class AnsiMessage {
public:
    // False when some text of the message is not UTF-8.
    bool Convert(const mapi::Message& message) {
        // Built locally and copied into result only once every piece has converted, so a failed
        // conversion leaves result zeroed.
        MapiMessage converted{};
        converted.flFlags = message.flags;
        if (!Text(message.subject, converted.lpszSubject) ||
            !Text(message.noteText, converted.lpszNoteText) || !Recipient(message.originator)) {
            return false;
        }
        for (const mapi::Recipient& recipient : message.recipients) {
            if (!Recipient(recipient)) {
                return false;
            }
        }
        for (const mapi::FileAttachment& file : message.files) {
            // emplace_back value-initializes the descriptor, so a file with no name keeps a null
            // lpszFileName.
            MapiFileDesc& desc = files.emplace_back();
            desc.flFlags = file.flags;
            desc.nPosition = file.position;
            // No name: the recipient sees the file's own.
            if (!Text(file.pathName, desc.lpszPathName) ||
                (!file.fileName.empty() && !Text(file.fileName, desc.lpszFileName))) {
                return false;
            }
        }
        // Pointers into the vectors are taken only here, after the last emplace_back, since
        // growing a vector moves its elements. With an originator and two recipients the vector
        // holds three: nRecipCount is 2 and lpRecips starts at index 1.
        converted.lpOriginator = &recipients.front();
        converted.nRecipCount = static_cast<ULONG>(recipients.size() - 1);
        converted.lpRecips = recipients.size() > 1 ? &recipients[1] : nullptr;
        converted.nFileCount = static_cast<ULONG>(files.size());
        converted.lpFiles = files.empty() ? nullptr : files.data();
        result = converted;
        return true;
    }

    MapiMessage* Get() { return &result; }

private:
    bool Text(const std::string& utf8, LPSTR& field) {
        std::optional<std::string> ansi = ToAnsiCodePage(utf8);
        if (!ansi) {
            return false;
        }
        // A deque, so that the strings already converted stay where they are.
        field = texts.emplace_back(std::move(*ansi)).data();
        return true;
    }

    bool Recipient(const mapi::Recipient& recipient) {
        // The descriptor is appended before its text converts, so the originator, added first by
        // Convert, stays at the front.
        MapiRecipDesc& desc = recipients.emplace_back();
        desc.ulRecipClass = recipient.recipientClass;
        return Text(recipient.name, desc.lpszName) && Text(recipient.address, desc.lpszAddress);
    }

    std::deque<std::string> texts;
    std::vector<MapiRecipDesc> recipients;  // the originator first
    std::vector<MapiFileDesc> files;
    MapiMessage result{};
};

}  // namespace

// The constructor is private, so Load is the only way to build one, and make_unique cannot reach
// it.
std::unique_ptr<SimpleMapiLibrary> SimpleMapiLibrary::Load() {
    LoadedModule module(LoadLibraryW(kLibraryName));
    if (!module) {
        TraceLine("mail: MAPI32.dll cannot be loaded (error " + std::to_string(GetLastError()) +
                  ")");
        return nullptr;
    }
    return std::unique_ptr<SimpleMapiLibrary>(new SimpleMapiLibrary(std::move(module)));
}

mapi::Result SimpleMapiLibrary::Outcome(const char* call, mapi::Result result) {
    // Cleared on every call, so LastFailure describes only the most recent call and is empty after
    // a success.
    lastFailure.clear();
    if (result != mapi::kSuccess) {
        lastFailure = std::string("the mail system's ") + call + " gave " + std::to_string(result);
        TraceLine("mail: " + lastFailure);
    }
    return result;
}

mapi::LogonEntry SimpleMapiLibrary::FindLogon() {
    auto entry = FindModuleEntry<LPMAPILOGON>(module.Get(), "MAPILogon");
    // An empty entry tells the caller that MAPILogon is not exported.
    if (!entry) {
        return {};
    }
    return [this, entry](mapi::UiParam window, const std::string& profileName, std::uint32_t flags,
                         mapi::SessionHandle& session) {
        std::optional<std::string> profile = ToAnsiCodePage(profileName);
        if (!profile) {
            return Outcome("MAPILogon (a profile name that is not UTF-8)", mapi::kLoginFailure);
        }
        TraceLine("mail: logging on with profile '" + profileName + "'");
        // An empty name leaves the profile to the mail system; it finds any password itself.
        LHANDLE opened = 0;
        // No password is passed, and the session is written only on success, so a failure leaves
        // the caller's handle as it was.
        mapi::Result result =
            entry(WindowParam(window), profile->data(), nullptr, flags, 0, &opened);
        if (result == mapi::kSuccess) {
            session = opened;
        }
        return Outcome("MAPILogon", result);
    };
}

mapi::SendMailEntry SimpleMapiLibrary::FindSendMail() {
    auto entry = FindModuleEntry<LPMAPISENDMAIL>(module.Get(), "MAPISendMail");
    if (!entry) {
        return {};
    }
    return [this, entry](mapi::SessionHandle session, mapi::UiParam window,
                         const mapi::Message& message, std::uint32_t flags) {
        // The converted message lives until the lambda returns, which covers the whole
        // MAPISendMail call.
        AnsiMessage converted;
        if (!converted.Convert(message)) {
            return Outcome("MAPISendMail (a message with text that is not UTF-8)",
                           mapi::kInvalidMessage);
        }
        TraceLine("mail: sending to " + std::to_string(message.recipients.size()) +
                  " recipient(s) with " + std::to_string(message.files.size()) + " attachment(s)");
        return Outcome("MAPISendMail",
                       entry(session, WindowParam(window), converted.Get(), flags, 0));
    };
}

mapi::LogoffEntry SimpleMapiLibrary::FindLogoff() {
    auto entry = FindModuleEntry<LPMAPILOGOFF>(module.Get(), "MAPILogoff");
    if (!entry) {
        return {};
    }
    // Logoff has no text to convert, so only its code is recorded.
    return [this, entry](mapi::SessionHandle session, mapi::UiParam window, std::uint32_t flags) {
        return Outcome("MAPILogoff", entry(session, WindowParam(window), flags, 0));
    };
}
