/*
 * Saves and opens the window's report text as encrypted .qvr files. Saving turns the UTF-16 report
 * into little-endian bytes and encrypts them in place with a key from the ReportPassword setting.
 * It then either replaces a chosen file or creates the first free default name. Opening reads the
 * file, notes a foreign-format signature, decrypts, requires an XML declaration, and parses once
 * to check the format version and read the date; only then is the held text replaced. The text is
 * held by reference, so a successful read changes the caller's string, and every outcome comes
 * back as a ReportFileResult.
 */
#include "files/ReportFiles.h"

#include <algorithm>

#include <climits>
#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "base/TextTrim.h"
#include "collect/ReportVocabulary.h"
#include "files/CEncryptDecrypt.h"
#include "files/ReportPassword.h"
#include "localisation/Localisation.h"
#include "localisation/ReportTime.h"
#include "platform/files/ReplaceFile.h"
#include "platform/locale/Locale.h"
#include "platform/shell/KnownFolders.h"
#include "platform/system/ComputerName.h"
#include "report/Escaping.h"
#include "report/NXmlParser.h"
#include "resources/StringIds.h"

namespace {

// The folder chain under Documents, made or walked one level at a time by the default save path
// and by the Open dialog's start folder.
constexpr const char* kReportFolders[] = {"Veltrona", "Quorvane", "Reports"};
constexpr std::u16string_view kXmlDeclarationStart = u"<?xml";
// Compared with the report's version value after blanks are trimmed, so " 2 " passes and "2.0"
// does not.
constexpr std::u16string_view kSupportedVersion = u"2";
// Reports saved under one default name, that is in one second; a folder holding more is not
// one a report should go to.
constexpr int kMostReportsOfOneName = 1000;
// The first bytes of a file in a format this program does not read.
constexpr unsigned char kForeignFormatSignature[] = {0xBC, 0xFA, 0x00, 0x00};

// Accepts an optional leading minus and then one to ten decimal digits, nothing else. The value is
// built in 64 bits, so ten digits cannot overflow before the range check. "-2147483648" gives
// INT32_MIN, while "4294967295" has ten digits but exceeds INT32_MAX and gives nothing. "+5", " 5"
// and "-" also give nothing.
std::optional<std::int32_t> ParseSignedDecimal(std::u16string_view text) {
    bool negative = !text.empty() && text.front() == u'-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Fixed-width year-month-day-hour-minute-second joined by dashes, so the names sort by time and
// hold no colon. When the local time cannot be had, every field is zero and the save still goes
// ahead under that name.
std::string LocalTimeForFileName() {
    std::optional<locale_facts::LocalTime> now =
        locale_facts::ToLocalTime(locale_facts::CurrentFileTime());
    if (!now) {
        return "0000-00-00-00-00-00";
    }
    // With four-digit years the text is 19 characters, so 32 bytes leave room; snprintf truncates
    // rather than writing past the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", now->year, now->month,
                  now->day, now->hour, now->minute, now->second);
    return text;
}

bool IsSupportedVersion(std::u16string_view version) {
    return TrimBlanks(version) == kSupportedVersion;
}

// The report's date as the status line shows it; empty when the report or its date cannot be
// read.
std::u16string DisplayTimeOf(Node* document) {
    // A text that did not parse gives no document, and the caller then leaves Report_Time as the
    // file holds it.
    if (!document) {
        return {};
    }
    std::optional<std::int64_t> fileTime =
        ParseRawTimestamp(Node::GetValueByPath(document, vocab::PathReportDateTime));
    if (!fileTime) {
        return {};
    }
    return FormatDisplayTime(*fileTime);
}

}  // namespace

// Each half is read as a signed 32-bit decimal and reinterpreted as its unsigned bit pattern
// before the two are joined. "1 2" gives 4294967298, and "0 -1" gives 4294967295 because -1
// becomes the low word 0xFFFFFFFF. Only the first blank splits the text, so "1  2" leaves " 2" as
// the low half and fails.
std::optional<std::int64_t> ParseRawTimestamp(std::u16string_view raw) {
    std::size_t blank = raw.find(u' ');
    if (blank == std::u16string_view::npos) {
        return std::nullopt;
    }
    std::optional<std::int32_t> high = ParseSignedDecimal(raw.substr(0, blank));
    std::optional<std::int32_t> low = ParseSignedDecimal(raw.substr(blank + 1));
    if (!high || !low) {
        return std::nullopt;
    }
    std::uint64_t bits = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(*high)) << 32) |
                         static_cast<std::uint32_t>(*low);
    return static_cast<std::int64_t>(bits);
}

// Keeps a reference to the caller's report text, which must outlive this object. Owner and dialogs
// may be null; without dialogs, Save As returns ok and Open returns a silent failure.
ReportFiles::ReportFiles(std::u16string& reportXml, WindowHandle owner, ReportFileDialogs* dialogs)
    : m_strReportXml(reportXml), m_hOwner(owner), m_pDialogs(dialogs) {}

// A full directory is shown with the access-denied text. Every other cause, including file not
// found and hard I/O errors, maps to 0, so the user sees no box.
unsigned FileErrorMessage(FileErrorCause cause) {
    switch (cause) {
        case FileErrorCause::AccessDenied:
        case FileErrorCause::DirectoryFull:
            return string_id::kSaveAccessDenied;
        case FileErrorCause::DiskFull:
            return string_id::kSaveNoSpace;
        default:
            return 0;
    }
}

void ShowReportFileFailure(WindowHandle owner, const ReportFileResult& result) {
    // A success, or a failure with message 0, shows nothing; the failure text is left for the
    // caller to log.
    if (!result.ok && result.messageId != 0) {
        LocalisedMessageBox(owner, result.messageId, kMessageIconError);
    }
}

ReportFileResult ReportFiles::BuildDefaultReportPath(std::string& path) {
    std::optional<std::string> documents = shell::DocumentsFolder();
    if (!documents) {
        return ReportFileResult::Failed(string_id::kSaveAccessDenied,
                                        "there is no documents folder");
    }
    std::string folder = *documents;
    // Each level is created before the next one is joined. Errors are ignored here because a
    // missing folder makes the later write fail with its own file error.
    for (const char* name : kReportFolders) {
        folder = file_access::JoinPath(folder, name);
        std::error_code ignored;  // a folder that cannot be made fails the save, with its message
        file_access::MakeFolder(folder, ignored);
    }
    // A report marked as scanned on another machine always uses that machine's name. If that name
    // is unknown, the save fails rather than falling back to this computer's name.
    std::optional<std::u16string> computer =
        m_scannedOn ? m_scannedOn->computerName : system_facts::ComputerDnsName();
    if (!computer) {
        return ReportFileResult::Failed(string_id::kSaveAccessDenied,
                                        "the computer name cannot be read");
    }
    std::string computerName = Utf16ToUtf8(*computer);
    // A slash would split the file name into folders, so it becomes an underscore; all other
    // characters pass unchanged.
    for (char& c : computerName) {
        if (c == '/')
            c = '_';  // the name becomes part of a file name
    }
    path = file_access::JoinPath(
        folder, "QVR_" + computerName + "_" + LocalTimeForFileName() + kReportFileExtension);
    return {};
}

void ReportFiles::PrepareEncryption() {
    CEncryptDecrypt encryption(kReportKeyContainer);
}

ReportFileResult ReportFiles::EncryptedReport(std::string& bytes) {
    CEncryptDecrypt encryption(kReportKeyContainer);

    // The report becomes UTF-16LE bytes that are encrypted where they lie. An empty report yields
    // no bytes and needs no password, so it is written as an empty file.
    bytes = EncodeUtf16LE(m_strReportXml);
    if (!bytes.empty()) {
        std::optional<std::string> password = ReportPasswordBytes();
        if (!password) {
            // Message 0: the missing setting appears only in the failure text, with no message
            // box.
            return ReportFileResult::Failed(0, "the ReportPassword setting is missing");
        }
        if (!encryption.EncryptBuffer(reinterpret_cast<unsigned char*>(bytes.data()),
                                      static_cast<std::uint32_t>(bytes.size()),
                                      reinterpret_cast<const unsigned char*>(password->data()),
                                      static_cast<std::uint32_t>(password->size()))) {
            // Never store the report unencrypted under a report file's name.
            return ReportFileResult::Failed(0, "the report could not be encrypted");
        }
    }
    return {};
}

ReportFileResult ReportFiles::WriteReportFile(const std::string& path) {
    std::string bytes;
    if (ReportFileResult encrypted = EncryptedReport(bytes); !encrypted) {
        return encrypted;
    }
    // Written beside the target and renamed over it, so a failure never leaves half a report.
    std::error_code error;
    if (!file_access::ReplaceFile(path, bytes, error)) {
        // The error is mapped through FileErrorCause, so only access and space problems get a box,
        // while the failure text keeps the system's own wording.
        return ReportFileResult::Failed(FileErrorMessage(FileErrorCauseOf(error)),
                                        "cannot write " + path + ": " + error.message());
    }
    return {};
}

ReportFileResult ReportFiles::WriteNewReportFile(std::string& path) {
    std::string bytes;
    if (ReportFileResult encrypted = EncryptedReport(bytes); !encrypted) {
        return encrypted;
    }
    // The stem is the path without a trailing ".qvr". For example, "a/QVR_x.qvr" gives the stem
    // "a/QVR_x" and the candidates "a/QVR_x.qvr", then "a/QVR_x-2.qvr", "a/QVR_x-3.qvr" and so on.
    // A path lacking that extension keeps its whole name as the stem.
    const std::string extension = kReportFileExtension;
    std::string stem = path;
    if (stem.size() >= extension.size() &&
        stem.compare(stem.size() - extension.size(), extension.size(), extension) == 0) {
        stem.resize(stem.size() - extension.size());
    }
    for (int number = 1; number <= kMostReportsOfOneName; ++number) {
        std::string candidate =
            number == 1 ? path : stem + "-" + std::to_string(number) + extension;
        std::error_code error;
        if (file_access::CreateNewFile(candidate, bytes, error)) {
            path = candidate;
            return {};
        }
        // Only an existing name moves the search on to the next number; any other failure ends it
        // with that candidate's error.
        if (error != std::errc::file_exists) {
            return ReportFileResult::Failed(FileErrorMessage(FileErrorCauseOf(error)),
                                            "cannot write " + candidate + ": " + error.message());
        }
    }
    // All 1000 names were taken, which the user sees as the access-denied text.
    return ReportFileResult::Failed(
        string_id::kSaveAccessDenied,
        "every name of the form " + stem + "-N" + extension + " is taken");
}

std::string WithReportExtension(std::string chosen) {
    // The check is case-sensitive and needs no dot: "report" becomes "report.qvr", while
    // "report.qvr" and "notesqvr" stay as they are.
    if (!chosen.ends_with("qvr")) {
        chosen += kReportFileExtension;
    }
    return chosen;
}

ReportFileResult ReportFiles::SaveReportAs() {
    // With no dialogs there is nothing to ask, and that counts as success, like a cancel.
    if (!m_pDialogs) {
        return {};
    }
    std::string path;
    // The default name is built, and its folders made, before the dialog opens. So a missing
    // Documents folder or computer name fails before the user is asked anything.
    if (ReportFileResult built = BuildDefaultReportPath(path); !built) {
        return built;
    }
    std::optional<std::string> chosen = m_pDialogs->AskSavePath(m_hOwner, path);
    if (!chosen) {
        return {};
    }
    return WriteReportFile(WithReportExtension(std::move(*chosen)));
}

// Tests each folder level for existence without making any. At the first missing level, the dialog
// starts in Documents itself; with no Documents folder, the pattern is "*.qvr" under the root.
std::string ReportFiles::InitialOpenPattern() {
    std::optional<std::string> documents = shell::DocumentsFolder();
    if (!documents) {
        return std::string("/") + kReportDefaultExtension;
    }
    std::string level = *documents;
    for (const char* name : kReportFolders) {
        level = file_access::JoinPath(level, name);
        if (!file_access::FolderExists(level)) {
            return file_access::JoinPath(*documents, kReportDefaultExtension);
        }
    }
    return file_access::JoinPath(level, kReportDefaultExtension);
}

ReportFileResult ReportFiles::OpenReport() {
    std::optional<std::string> chosen =
        m_pDialogs ? m_pDialogs->AskOpenPath(m_hOwner, InitialOpenPattern()) : std::nullopt;
    if (!chosen) {
        // An empty reason with message 0 is not ok, so the caller keeps its current report, yet
        // ShowReportFileFailure shows nothing.
        return ReportFileResult::Failed(0, "");
    }
    return ReadReportFile(*chosen);
}

ReportFileResult ReportFiles::ReadReportFile(const std::string& path) {
    CEncryptDecrypt encryption(kReportKeyContainer);

    // A report file is at most 2 GiB, as its size is a signed 32-bit number.
    std::error_code error;
    // The limit keeps bytes.size() within the 32-bit length the decryptor takes. A larger file is
    // reported as damaged rather than as a file error.
    std::optional<std::string> content =
        file_access::ReadFileBounded(path, static_cast<std::uintmax_t>(INT32_MAX), error);
    if (!content) {
        if (error == std::errc::file_too_large) {
            return ReportFileResult::Failed(string_id::kOpenCorrupted,
                                            path + " is too large for a report");
        }
        return ReportFileResult::Failed(FileErrorMessage(FileErrorCauseOf(error)),
                                        "cannot read " + path + ": " + error.message());
    }
    // Decrypted where it was read: a report can be large, so it is held once.
    std::string& bytes = *content;
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    // The signature is read from the bytes as stored, before decryption overwrites them. It only
    // chooses the message if the text later proves not to be XML.
    bool foreignSignature =
        bytes.size() >= 4 &&
        std::equal(std::begin(kForeignFormatSignature), std::end(kForeignFormatSignature), data);

    std::optional<std::string> password = ReportPasswordBytes();
    // A missing password and a failed decryption both give the damaged-file message; only the
    // terminal text tells them apart.
    if (!password ||
        !encryption.DecryptBuffer(data, static_cast<std::uint32_t>(bytes.size()),
                                  reinterpret_cast<const unsigned char*>(password->data()),
                                  static_cast<std::uint32_t>(password->size()))) {
        return ReportFileResult::Failed(string_id::kOpenCorrupted,
                                        password
                                            ? path + " cannot be decrypted"
                                            : std::string("the ReportPassword setting is missing"));
    }

    std::u16string text = DecodeUtf16LEToNul(bytes);
    // A decoded text with no "<?xml" anywhere is refused before parsing. The earlier signature
    // decides whether it is called another format or damaged.
    if (text.find(kXmlDeclarationStart) == std::u16string::npos) {
        unsigned message =
            foreignSignature ? string_id::kOpenIncorrectFormat : string_id::kOpenCorrupted;
        return ReportFileResult::Failed(
            message, path + (foreignSignature ? " is in a format this program does not read"
                                              : " is damaged"));
    }
    // One reading of the text gives both its version and its date: a report can be large.
    std::u16string displayTime;
    {
        NXmlParser parser;
        parser.Parse(text);
        Node* document = parser.GetDocumentElement();
        // Any version value other than "2" after trimming fails here, while the held report is
        // still untouched.
        if (!IsSupportedVersion(Node::GetValueByPath(document, vocab::PathReportVersion))) {
            return ReportFileResult::Failed(string_id::kOpenIncorrectFormat,
                                            path + " is not a report of format version 2");
        }
        displayTime = DisplayTimeOf(document);
    }

    // Only after every check does the caller's text change. The time is then rewritten in the
    // reader's format, and a report whose date cannot be read keeps its header as the file has it.
    m_strReportXml = std::move(text);
    if (!displayTime.empty()) {
        SetHeaderValue(vocab::Report_Time, displayTime, m_strReportXml);
    }
    return {};
}

// Parses the whole text on each call and returns the version element's value as it stands,
// untrimmed.
std::u16string ReportFiles::GetReportVersion(const std::u16string& text) {
    NXmlParser parser;
    parser.Parse(text);
    return Node::GetValueByPath(parser.GetDocumentElement(), vocab::PathReportVersion);
}

bool ReportFiles::HasSupportedVersion(const std::u16string& text) {
    return IsSupportedVersion(GetReportVersion(text));
}

// Parses the held report again on each call, and gives an empty string when the date is absent or
// not in the two-number form.
std::u16string ReportFiles::GetReportDisplayTime() const {
    NXmlParser parser;
    parser.Parse(m_strReportXml);
    return DisplayTimeOf(parser.GetDocumentElement());
}

void ReportFiles::SetHeaderValue(std::u16string_view name, std::u16string_view value,
                                 std::u16string& text) {
    // The element's own start tag, not the name wherever it appears (a value may hold it).
    std::u16string startTag = u"<" + std::u16string(name) + u" ";
    std::size_t tagStart = text.find(startTag);
    if (tagStart == std::u16string::npos) {
        return;
    }
    // The writer pairs every quote before the element; in a damaged text that leaves one open,
    // the quotes read here would not be the ones a reader of the text sees, so it is left as is.
    if (std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(tagStart), u'"') % 2 !=
        0) {
        return;
    }
    // A start tag with no closing '>' is treated as running to the end of the text.
    std::size_t tagEnd = text.find(u'>', tagStart);
    if (tagEnd == std::u16string::npos) {
        tagEnd = text.size();
    }
    std::u16string escaped = EscapeAttributeValue(value);
    // Only a quoted value inside this start tag is replaced. For <X a="old"> with value "new",
    // open and close bracket old, giving <X a="new">. A quote found only after the '>' falls
    // through to inserting the attribute.
    std::size_t open = text.find(u'"', tagStart);
    std::size_t close = open < tagEnd ? text.find(u'"', open + 1) : std::u16string::npos;
    if (close != std::u16string::npos && close < tagEnd) {
        text.replace(open + 1, close - open - 1, escaped);
        return;
    }
    // The writer leaves an empty header value out; give the element its value attribute.
    text.insert(tagStart + startTag.size(),
                std::u16string(vocab::Value) + u"=\"" + escaped + u"\"");
}
