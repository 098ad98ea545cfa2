#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The mail calls the program makes, with the result codes, flags and message shape of the
// Windows mail interface they stand in for. Strings are UTF-8.
namespace mapi {

using Result = std::uint32_t;
inline constexpr Result kSuccess = 0;
inline constexpr Result kUserAbort = 1;
inline constexpr Result kFailure = 2;
inline constexpr Result kLoginFailure = 3;
inline constexpr Result kDiskFull = 4;
inline constexpr Result kInsufficientMemory = 5;
inline constexpr Result kAccessDenied = 6;
inline constexpr Result kTooManySessions = 8;
inline constexpr Result kTooManyFiles = 9;
inline constexpr Result kTooManyRecipients = 10;
inline constexpr Result kAttachmentNotFound = 11;
inline constexpr Result kAttachmentOpenFailure = 12;
inline constexpr Result kAttachmentWriteFailure = 13;
inline constexpr Result kUnknownRecipient = 14;
inline constexpr Result kBadRecipientType = 15;
inline constexpr Result kInvalidMessage = 17;
inline constexpr Result kInvalidSession = 19;
inline constexpr Result kInvalidRecipients = 25;

// Logon flag: the mail system may ask the user (for a profile or a password).
inline constexpr std::uint32_t kLogonUi = 0x1;

inline constexpr std::uint32_t kOriginator = 0;
inline constexpr std::uint32_t kTo = 1;
inline constexpr std::uint32_t kCc = 2;
inline constexpr std::uint32_t kBcc = 3;

// An attachment that is not placed anywhere in the note text.
inline constexpr std::uint32_t kPositionNone = 0xFFFFFFFF;

// The window the mail system may show its own windows over; null for none.
using UiParam = void*;

// A session opened by a logon; 0 is none.
using SessionHandle = std::uintptr_t;

struct Recipient {
    std::uint32_t recipientClass = kTo;
    std::string name;
    std::string address;
};

struct FileAttachment {
    std::uint32_t flags = 0;
    std::uint32_t position = kPositionNone;
    std::string pathName;
    // The name the recipient sees; empty: the file's own name.
    std::string fileName;
};

struct Message {
    std::string subject;
    std::string noteText;
    std::uint32_t flags = 0;
    Recipient originator{kOriginator, {}, {}};
    std::vector<Recipient> recipients;
    std::vector<FileAttachment> files;
};

// The three entry points, as looked up in a loaded mail library. Passwords are never passed:
// the mail system finds them itself.
using LogonEntry = std::function<Result(UiParam uiParam, const std::string& profileName,
                                        std::uint32_t flags, SessionHandle& session)>;
using SendMailEntry = std::function<Result(SessionHandle session, UiParam uiParam,
                                           const Message& message, std::uint32_t flags)>;
using LogoffEntry =
    std::function<Result(SessionHandle session, UiParam uiParam, std::uint32_t flags)>;

}  // namespace mapi

// A mail library once loaded. Each entry point may be missing (an empty function); the library
// is released when the object is destroyed.
class MailLibrary {
public:
    virtual ~MailLibrary() = default;
    virtual mapi::LogonEntry FindLogon() = 0;
    virtual mapi::SendMailEntry FindSendMail() = 0;
    virtual mapi::LogoffEntry FindLogoff() = 0;
    // Why the last call did not succeed, for a terminal user; empty after a success. Never holds
    // a password.
    virtual std::string LastFailure() const = 0;
};
