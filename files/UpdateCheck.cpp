/*
 * Asks an update server whether this program's release is the latest, then shows one of three
 * answers. CheckForUpdates reads the version and builds the XML request. AskServer then opens a
 * session, a connection and a POST request in turn, sends the UTF-16 body, checks the status,
 * reads the answer and takes the text between the RESULT tags. Every failing step goes to the
 * trace through Failed and ends as ServerAnswer::Failed, so once the version is known exactly one
 * dialog is shown.
 */
#include "files/UpdateCheck.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "base/TextCompare.h"
#include "files/AnsiCodePage.h"
#include "files/UpdateRequest.h"
#include "platform/http/Http.h"
#include "platform/trace/Trace.h"

namespace {

constexpr char kUserAgent[] = "Quorvane";
constexpr char kContentTypeHeader[] = "Content-Type: text/html; charset=utf-16";
constexpr std::uint32_t kRequestFlags =
    http::kFlagReload | http::kFlagNoCacheWrite | http::kFlagKeepConnection;
constexpr std::uint32_t kStatusOk = 200;

enum class ServerAnswer { Update, Latest, Failed };

// Only ASCII letters change case, so that positions in the copy are positions in the original.
std::u16string AsciiUpper(std::u16string_view text) {
    std::u16string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char16_t c) { return UpperAsciiLetter(c); });
    return upper;
}

// Writes the reason under one common prefix and yields Failed, so each failing step of AskServer
// is a single return statement.
ServerAnswer Failed(const std::string& why) {
    TraceLine("CheckForUpdates: " + why);
    return ServerAnswer::Failed;
}

// Joins the step, the error's name and its number, as in "opening the request failed: NAME (N)".
ServerAnswer Failed(const std::string& step, std::uint32_t error) {
    return Failed(step + " failed: " + http::ErrorName(error) + " (" + std::to_string(error) + ")");
}

enum class ReadOutcome { Whole, Failed, TooLong };

// Reads until a piece comes back shorter than a whole one, or until the answer has passed
// kUpdateAnswerLimit bytes; each byte is one character of the ANSI code page.
ReadOutcome ReadResponse(http::Request& request, std::u16string& response, std::uint32_t& error) {
    char chunk[kUpdateReadChunk];
    std::size_t read = 0;
    std::size_t total = 0;
    do {
        if (!request.Read(chunk, sizeof chunk, read, error)) {
            return ReadOutcome::Failed;
        }
        // The running byte count is checked before the piece is converted, so the piece that
        // passes kUpdateAnswerLimit is never appended; at most one chunk beyond the limit is read.
        total += read;
        if (total > kUpdateAnswerLimit) {
            return ReadOutcome::TooLong;
        }
        response += AnsiCodePageToUtf16(std::string_view(chunk, read));
    } while (read == sizeof chunk);
    return ReadOutcome::Whole;
}

ServerAnswer AskServer(const std::u16string& requestText, const UpdateServer& server,
                       std::chrono::milliseconds deadline) {
    // Each handle is made from the one before it: the connection from the session, the request
    // from the connection. A null handle stops the check with that step's error.
    std::unique_ptr<http::Session> session = http::OpenSession(kUserAgent);
    if (!session) {
        return Failed("no internet session");
    }
    http::Opened<http::Connection> connection = session->Connect(server.host, server.port);
    if (!connection.handle) {
        return Failed("connecting to " + server.host, connection.error);
    }
    http::Opened<http::Request> request =
        connection.handle->OpenRequest("POST", kUpdateObjectName, kRequestFlags);
    if (!request.handle) {
        return Failed("opening the request", request.error);
    }
    request.handle->AddRequestHeaders(kContentTypeHeader, http::kAddHeaderReplace);
    // Without the deadline, a server that keeps sending a little at a time could hold the check
    // past the connect and stall time-outs.
    if (!request.handle->SetDeadline(deadline)) {
        return Failed("setting the deadline of the request");
    }

    std::uint32_t error = http::kOk;
    // The body is UTF-16LE with a trailing NUL, matching the charset the Content-Type header
    // names.
    if (!request.handle->SendRequest(EncodeUpdateRequestBody(requestText), error)) {
        return Failed("sending the request", error);
    }
    // A status that cannot be read counts as success; the answer's text decides then.
    std::uint32_t status = kStatusOk;
    request.handle->QueryStatusCode(status);
    if (status != kStatusOk) {
        return Failed("the server answered with status " + std::to_string(status));
    }
    std::u16string response;
    switch (ReadResponse(*request.handle, response, error)) {
        case ReadOutcome::Failed:
            return Failed("reading the answer", error);
        case ReadOutcome::TooLong:
            return Failed("the answer is longer than " + std::to_string(kUpdateAnswerLimit) +
                          " bytes");
        case ReadOutcome::Whole:
            break;
    }

    // ExtractResult leaves value empty when a tag is missing, and empty matches neither word, so
    // such an answer fails. The match ignores case, so "<RESULT>latest</RESULT>" counts as Latest.
    std::u16string value;
    ExtractResult(&response, value);
    if (EqualsIgnoringAsciiCase(value, u"Update")) {
        return ServerAnswer::Update;
    }
    if (EqualsIgnoringAsciiCase(value, u"Latest")) {
        return ServerAnswer::Latest;
    }
    return Failed("the answer is neither Update nor Latest");
}

}  // namespace

void CheckForUpdates(const ProgramVersionSource& versionSource, UpdateAnswerUi& answers,
                     const UpdateServer& server, std::chrono::milliseconds deadline) {
    std::optional<ProgramVersion> version = versionSource.ReadProductVersion();
    if (!version) {
        TraceLine("CheckForUpdates: the program's version cannot be read; nothing asked");
        return;
    }
    // A missing version returns before this point with no dialog; past it, each of the three
    // answers maps to exactly one dialog.
    switch (AskServer(BuildUpdateRequest(*version), server, deadline)) {
        case ServerAnswer::Update:
            answers.ShowDownLoadDlg();
            break;
        case ServerAnswer::Latest:
            answers.ShowLatestDlg();
            break;
        case ServerAnswer::Failed:
            answers.ShowUpdateFailedDlg();
            break;
    }
}

bool ExtractResult(const std::u16string* response, std::u16string& value) {
    if (!response) {
        return false;
    }
    constexpr std::u16string_view kStartTag = u"<RESULT>";
    constexpr std::u16string_view kEndTag = u"</RESULT>";
    // The tags are found in an upper-cased copy but the value is cut from the original, which
    // works because AsciiUpper keeps positions. For "<result>Update</Result>": start 0, end 14,
    // value = substr(8, 6) = "Update".
    std::u16string upper = AsciiUpper(*response);
    std::size_t start = upper.find(kStartTag);
    std::size_t end = upper.find(kEndTag);
    value.clear();
    if (start != std::u16string::npos && end != std::u16string::npos &&
        end >= start + kStartTag.size()) {
        value = response->substr(start + kStartTag.size(), end - start - kStartTag.size());
    }
    return true;
}
