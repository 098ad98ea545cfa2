/*
 * Sends mail over SMTP through libcurl for the program's simple-MAPI callers. Load succeeds only
 * when libcurl starts and lists smtp, and the entry points it hands out forward to Logon, SendMail
 * and Logoff on this object. Logon checks the named profile, its URL and, for a profile with a
 * user, the ~/.netrc entry, then reaches the server with a NOOP and keeps the easy handle in a
 * Session under a new handle number. SendMail builds the envelope, headers and MIME body on that
 * same handle, and Logoff drops the Session. Failures go through Fail, which records the reason
 * for LastFailure and traces it.
 */
#include "platform/curl/CurlMailLibrary.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/curl/CurlHandles.h"
#include "platform/curl/CurlLibrary.h"
#include "platform/curl/Netrc.h"
#include "platform/curl/SmtpUrl.h"
#include "platform/mail/MailHeaders.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/trace/Trace.h"

namespace {

// Seconds libcurl may spend setting up the connection before the transfer fails.
constexpr long kConnectTimeoutSeconds = 30;
// A server that sends nothing for this long is taken as gone.
constexpr long kStalledSeconds = 120;

// True only when libcurl started and its protocol list names "smtp". It is worked out once per
// process under call_once, so later calls return the stored answer, a false one included.
bool CurlUsable() {
    static std::once_flag once;
    static bool usable = false;
    std::call_once(once, [] {
        if (!StartCurl()) {
            return;
        }
        // A null info or a null protocol list leaves usable false.
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        for (const char* const* protocol = info ? info->protocols : nullptr; protocol && *protocol;
             ++protocol) {
            if (std::strcmp(*protocol, "smtp") == 0) {
                usable = true;
            }
        }
    });
    return usable;
}

// Write callback for the server's replies. Counting every byte as consumed keeps libcurl going,
// because a shorter count ends the transfer with an error.
std::size_t DiscardResponse(char*, std::size_t size, std::size_t count, void*) noexcept {
    return size * count;
}

std::string Describe(const MailProfile& profile) {
    return "mail profile '" + profile.name + "' (" + profile.url +
           (profile.user.empty() ? "" : ", user " + profile.user) + ")";
}

// Why a transfer failed, and what the program's caller is told.
mapi::Result ResultOf(CURLcode code) {
    // Only the login, memory and file-reading codes get their own results; every other code
    // becomes the general failure.
    switch (code) {
        case CURLE_LOGIN_DENIED:
            return mapi::kLoginFailure;
        case CURLE_OUT_OF_MEMORY:
            return mapi::kInsufficientMemory;
        case CURLE_READ_ERROR:
        case CURLE_FILE_COULDNT_READ_FILE:
            return mapi::kAttachmentOpenFailure;
        default:
            return mapi::kFailure;
    }
}

// The handle's error buffer usually says more than the code's generic text, so it is used whenever
// it is not empty.
std::string CurlFailure(CURLcode code, const char* detail) {
    return detail && *detail ? std::string(detail) : std::string(curl_easy_strerror(code));
}

// Whether the attachment can be read now: 0, or the result that says why not (and `why`).
mapi::Result CheckAttachment(const std::string& path, std::string& why) {
    // The file is opened only to test it, and the answer decides whether the message is built at
    // all.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        int error = errno;
        why = std::strerror(error);
        // A missing file, or a path that runs through something that is not a folder, counts as
        // not found. Any other open error counts as an open failure.
        return error == ENOENT || error == ENOTDIR ? mapi::kAttachmentNotFound
                                                   : mapi::kAttachmentOpenFailure;
    }
    struct stat info {};
    // A folder or device can open but cannot be attached, so only a regular file passes, and a
    // failing fstat also fails. `why` is filled either way but is read only on failure.
    bool regular = fstat(file.Get(), &info) == 0 && S_ISREG(info.st_mode);
    why = "not a regular file";
    return regular ? mapi::kSuccess : mapi::kAttachmentOpenFailure;
}

}  // namespace

// Everything one logon keeps: a copy of the profile, the parsed server, and the easy handle with
// its error buffer. It is owned by the sessions map and freed by Logoff or together with the
// library.
struct CurlMailLibrary::Session {
    MailProfile profile;
    SmtpServer server;
    // Kept for the session, so that a send reuses the connection the logon opened.
    CurlEasy handle;
    // libcurl writes its failure text here while the handle points at it, and the buffer lives
    // exactly as long as the handle.
    char errorText[CURL_ERROR_SIZE] = {};

    // Settings every transfer of the session starts from.
    void Prepare() {
        CURL* curl = handle.get();
        // The reset drops options left by the last transfer, such as the NOOP request or a send's
        // recipient list, while libcurl keeps its open connection. Every option below is therefore
        // set again each time, the error buffer included.
        curl_easy_reset(curl);
        errorText[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_URL, profile.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
        // Together with the next option: less than 1 byte a second for kStalledSeconds ends the
        // transfer.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStalledSeconds);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardResponse);
        // TLS when the server offers it; a password travels only over TLS or to this machine.
        bool login = !profile.user.empty();
        // Example: a user set and a server that is not loopback give CURLUSESSL_ALL, so a server
        // without TLS fails the transfer. No user, or a loopback server, gives CURLUSESSL_TRY,
        // which continues in plain text when TLS is not offered.
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         login && !server.loopback ? static_cast<long>(CURLUSESSL_ALL)
                                                   : static_cast<long>(CURLUSESSL_TRY));
        if (login) {
            // libcurl takes both the login and the password from the server's .netrc entry; the
            // logon has checked that its login is the profile's user.
            curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
            netrcPath = NetrcPath();
            curl_easy_setopt(curl, CURLOPT_NETRC_FILE, netrcPath.c_str());
        }
    }

    std::string netrcPath;
};

// The constructor is private, so make_unique cannot reach it and the object is made with new.
std::unique_ptr<CurlMailLibrary> CurlMailLibrary::Load() {
    if (!CurlUsable()) {
        return nullptr;
    }
    return std::unique_ptr<CurlMailLibrary>(new CurlMailLibrary());
}

CurlMailLibrary::~CurlMailLibrary() = default;

// None of the three entries uses the UI parameter or the flags.
mapi::LogonEntry CurlMailLibrary::FindLogon() {
    return [this](mapi::UiParam, const std::string& profileName, std::uint32_t,
                  mapi::SessionHandle& session) { return Logon(profileName, session); };
}

mapi::SendMailEntry CurlMailLibrary::FindSendMail() {
    return [this](mapi::SessionHandle session, mapi::UiParam, const mapi::Message& message,
                  std::uint32_t) { return SendMail(session, message); };
}

mapi::LogoffEntry CurlMailLibrary::FindLogoff() {
    return [this](mapi::SessionHandle session, mapi::UiParam, std::uint32_t) {
        return Logoff(session);
    };
}

// Stores the reason for LastFailure and the trace, then passes the result through, so every
// failure path is a single return Fail(...).
mapi::Result CurlMailLibrary::Fail(mapi::Result result, std::string why) {
    lastFailure = std::move(why);
    TraceLine("mail: " + lastFailure);
    return result;
}

mapi::Result CurlMailLibrary::Logon(const std::string& profileName, mapi::SessionHandle& handle) {
    // The handle is zeroed first, so a failed logon leaves 0, a number nextHandle never hands out.
    handle = 0;
    lastFailure.clear();
    if (profileName.empty()) {
        return Fail(mapi::kLoginFailure, "no mail profile was chosen");
    }
    // The profile is looked up by exactly the name the caller gave.
    MailConfig config = ReadMailConfig();
    const MailProfile* profile = config.FindProfile(profileName);
    if (!profile) {
        return Fail(mapi::kLoginFailure,
                    "there is no mail profile '" + profileName + "' in " + MailConfigPath());
    }
    std::optional<SmtpServer> server = ParseSmtpUrl(profile->url);
    if (!server) {
        return Fail(mapi::kFailure, "the url of mail profile '" + profile->name +
                                        "' is not smtp://HOST[:PORT] or smtps://HOST[:PORT]");
    }
    // Only a profile with a user needs ~/.netrc. Each check runs before any connection, so each
    // one gives its own message. The login must equal the profile's user because libcurl takes the
    // login from the file, not from the profile.
    if (!profile->user.empty()) {
        std::string netrc = NetrcPath();
        if (netrc.empty()) {
            return Fail(mapi::kLoginFailure, "HOME is not set, so there is no ~/.netrc");
        }
        if (std::optional<std::string> problem = NetrcProblem(netrc)) {
            return Fail(mapi::kLoginFailure, *problem);
        }
        std::optional<std::string> login = NetrcLoginInFile(netrc, server->host);
        if (!login) {
            return Fail(mapi::kLoginFailure, netrc + " has no entry for " + server->host +
                                                 " (machine " + server->host + " login " +
                                                 profile->user + " password ...)");
        }
        if (*login != profile->user) {
            return Fail(mapi::kLoginFailure, "the entry for " + server->host + " in " + netrc +
                                                 " is for login '" + *login + "', not '" +
                                                 profile->user + "'");
        }
    }

    // The Session is built only after the checks pass. If the NOOP fails, the Session is destroyed
    // on return and no handle number is used up.
    auto session = std::make_unique<Session>();
    session->profile = *profile;
    session->server = *server;
    session->handle.reset(curl_easy_init());
    if (!session->handle) {
        return Fail(mapi::kInsufficientMemory, "libcurl could not make a transfer");
    }
    session->Prepare();
    // A command that needs the whole greeting, STARTTLS and login done first.
    curl_easy_setopt(session->handle.get(), CURLOPT_CUSTOMREQUEST, "NOOP");
    TraceLine("mail: logging on with " + Describe(*profile));
    // A refused login gets a message naming the user and the netrc entry; other failures use
    // libcurl's text.
    if (CURLcode code = curl_easy_perform(session->handle.get()); code != CURLE_OK) {
        std::string why = code == CURLE_LOGIN_DENIED
                              ? "the server refused the login of user '" + profile->user +
                                    "' with the password ~/.netrc has for " + server->host
                              : CurlFailure(code, session->errorText);
        return Fail(ResultOf(code), Describe(*profile) + ": " + why);
    }
    // Numbers start at 1 and grow by one per successful logon, so the first two logons get 1 and
    // 2, and a number is not reused after Logoff.
    handle = nextHandle++;
    sessions.emplace(handle, std::move(session));
    return mapi::kSuccess;
}

// Checks the session and the message, builds the envelope and header lists, checks every
// attachment, then builds the MIME body and runs one upload on the session's handle.
mapi::Result CurlMailLibrary::SendMail(mapi::SessionHandle handle, const mapi::Message& message) {
    lastFailure.clear();
    auto found = sessions.find(handle);
    if (found == sessions.end()) {
        return Fail(mapi::kInvalidSession, "there is no such mail session");
    }
    Session& session = *found->second;
    const MailProfile& profile = session.profile;

    // A message with no recipient is refused before anything is built.
    if (message.recipients.empty()) {
        return Fail(mapi::kUnknownRecipient, "the message has no recipient");
    }
    CurlList envelopeRecipients;
    CurlList headers;
    // `listed` turns false at the first Append that fails, and the && chains then skip every later
    // Append. The one check after the Subject line reports this as out of memory.
    bool listed = headers.Append(DateHeader(std::time(nullptr)).c_str());
    const mapi::Recipient& originator = message.originator;
    // The account's own address, when the profile names one, is the sender servers accept;
    // the contact then gets the replies.
    if (!profile.from.empty()) {
        listed =
            listed && headers.Append(MailboxHeader("From", originator.name, profile.from).c_str());
        if (!originator.address.empty() && originator.address != profile.from) {
            listed = listed &&
                     headers.Append(
                         MailboxHeader("Reply-To", originator.name, originator.address).c_str());
        }
    } else {
        listed = listed &&
                 headers.Append(MailboxHeader("From", originator.name, originator.address).c_str());
    }
    // Example: To a, Cc b and Bcc c put a, b and c in the envelope, but only a To line and a Cc
    // line in the headers, so c stays hidden from the others.
    for (const mapi::Recipient& recipient : message.recipients) {
        // The class must lie from kTo to kBcc; a value outside that range fails the whole send.
        if (recipient.recipientClass < mapi::kTo || recipient.recipientClass > mapi::kBcc) {
            return Fail(mapi::kBadRecipientType, "a recipient is of an unknown kind");
        }
        // Line breaks are removed so that an address cannot carry a second header line.
        std::string address = WithoutLineBreaks(recipient.address);
        if (address.empty()) {
            return Fail(mapi::kUnknownRecipient, "a recipient has no address");
        }
        listed = listed && envelopeRecipients.Append(address.c_str());
        if (recipient.recipientClass != mapi::kBcc) {
            const char* field = recipient.recipientClass == mapi::kTo ? "To" : "Cc";
            listed =
                listed && headers.Append(MailboxHeader(field, recipient.name, address).c_str());
        }
    }
    listed = listed && headers.Append(UnstructuredHeader("Subject", message.subject).c_str());
    if (!listed) {
        return Fail(mapi::kInsufficientMemory, "out of memory");
    }
    // Every attachment is checked before the MIME body is built, so a missing file is reported as
    // not found rather than surfacing mid-send.
    for (const mapi::FileAttachment& file : message.files) {
        std::string why;
        if (mapi::Result checked = CheckAttachment(file.pathName, why); checked != mapi::kSuccess) {
            return Fail(checked, "cannot read the attachment " + file.pathName + ": " + why);
        }
    }

    // Prepare resets what the logon or the last send left on the handle, so the send's own options
    // must come after it.
    session.Prepare();
    CURL* curl = session.handle.get();
    CurlMime mime(curl_mime_init(curl));
    // The note goes out as UTF-8 plain text, quoted-printable, with CRLF line ends.
    std::string note = WithCrLfLineEnds(message.noteText);
    curl_mimepart* text = mime ? curl_mime_addpart(mime.get()) : nullptr;
    if (!text || curl_mime_data(text, note.data(), note.size()) != CURLE_OK ||
        curl_mime_type(text, "text/plain; charset=UTF-8") != CURLE_OK ||
        curl_mime_encoder(text, "quoted-printable") != CURLE_OK) {
        return Fail(mapi::kInsufficientMemory, "out of memory");
    }
    // Any failure while adding a file part is reported as an attachment failure, not as lack of
    // memory.
    for (const mapi::FileAttachment& file : message.files) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        // The file is read while the message goes out, under its own name unless one is given.
        if (!part || curl_mime_filedata(part, file.pathName.c_str()) != CURLE_OK ||
            curl_mime_type(part, "application/octet-stream") != CURLE_OK ||
            curl_mime_encoder(part, "base64") != CURLE_OK ||
            (!file.fileName.empty() &&
             curl_mime_filename(part, WithoutLineBreaks(file.fileName).c_str()) != CURLE_OK)) {
            return Fail(mapi::kAttachmentOpenFailure, "cannot attach " + file.pathName);
        }
    }

    // An empty sender goes out as the null sender "<>".
    std::string sender =
        WithoutLineBreaks(!profile.from.empty() ? profile.from : originator.address);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, envelopeRecipients.Get());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.Get());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
    // With upload set, libcurl sends the message instead of running a command such as the logon's
    // NOOP.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    TraceLine("mail: sending through " + Describe(profile));
    CURLcode code = curl_easy_perform(curl);
    // The lists and the message must not be left with the handle that outlives them.
    curl_easy_reset(curl);
    if (code != CURLE_OK) {
        return Fail(ResultOf(code),
                    Describe(profile) + ": " + CurlFailure(code, session.errorText));
    }
    return mapi::kSuccess;
}

// Erasing the entry destroys the Session and its easy handle. An unknown or already closed handle
// is reported as an invalid session.
mapi::Result CurlMailLibrary::Logoff(mapi::SessionHandle handle) {
    lastFailure.clear();
    if (sessions.erase(handle) == 0) {
        return Fail(mapi::kInvalidSession, "there is no such mail session");
    }
    return mapi::kSuccess;
}
