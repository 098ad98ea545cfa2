#include "files/ReportFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/localisation/Localisation.h"
#include "app/localisation/ReportTime.h"
#include "collect/ReportVocabulary.h"
#include "files/CEncryptDecrypt.h"
#include "files/ReportPassword.h"
#include "platform/locale/Locale.h"
#include "platform/shell/KnownFolders.h"
#include "platform/system/ComputerName.h"
#include "report/Escaping.h"
#include "report/NXmlParser.h"
#include "report/TextEncoding.h"
#include "resources/StringIds.h"

namespace {

constexpr const char* kReportFolders[] = {"Veltrona", "Quorvane", "Reports"};
constexpr std::u16string_view kXmlDeclarationStart = u"<?xml";
constexpr std::u16string_view kSupportedVersion = u"2";
// The first bytes of a file in a format this program does not read.
constexpr unsigned char kForeignFormatSignature[] = {0xBC, 0xFA, 0x00, 0x00};

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Closes a descriptor on every path.
class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd >= 0)
            close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }
    int Release() {
        int released = fd;
        fd = -1;
        return released;
    }

private:
    int fd;
};

bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ReadAll(int fd, unsigned char* data, std::size_t size) {
    while (size > 0) {
        ssize_t got = read(fd, data, size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0) {
            errno = EIO;  // the file shrank while being read
            return false;
        }
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

// The permissions a new file gets from the user's umask.
mode_t NewFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::u16string TrimBlanks(std::u16string_view text) {
    auto isBlank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
    };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::u16string(text);
}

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

std::string LocalTimeForFileName() {
    std::optional<locale_facts::LocalTime> now =
        locale_facts::ToLocalTime(locale_facts::CurrentFileTime());
    if (!now) {
        return "0000-00-00-00-00-00";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d-%02d-%02d", now->year, now->month,
                  now->day, now->hour, now->minute, now->second);
    return text;
}

std::string ParentFolder(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

}  // namespace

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

ReportFiles::ReportFiles(std::u16string& reportXml, WindowHandle owner, ReportFileDialogs* dialogs)
    : m_strReportXml(reportXml), m_hOwner(owner), m_pDialogs(dialogs) {}

bool ReportFiles::Fail(const std::string& why) {
    m_strLastFailure = why;
    return false;
}

void ReportFiles::ShowFileError(FileErrorCause cause) {
    switch (cause) {
        case FileErrorCause::AccessDenied:
        case FileErrorCause::DirectoryFull:
            LocalisedMessageBox(m_hOwner, string_id::kSaveAccessDenied, kMessageIconError);
            break;
        case FileErrorCause::DiskFull:
            LocalisedMessageBox(m_hOwner, string_id::kSaveNoSpace, kMessageIconError);
            break;
        default:
            break;
    }
}

bool ReportFiles::BuildDefaultReportPath(std::string& path) {
    std::optional<std::string> documents = shell::DocumentsFolder();
    if (!documents) {
        LocalisedMessageBox(m_hOwner, string_id::kSaveAccessDenied, kMessageIconError);
        return Fail("there is no documents folder");
    }
    std::string folder = *documents;
    for (const char* name : kReportFolders) {
        folder += "/";
        folder += name;
        mkdir(folder.c_str(), 0777);  // an existing folder is what we want anyway
    }
    std::optional<std::u16string> computer = system_facts::ComputerDnsName();
    if (!computer) {
        LocalisedMessageBox(m_hOwner, string_id::kSaveAccessDenied, kMessageIconError);
        return Fail("the computer name cannot be read");
    }
    std::string computerName = Utf16ToUtf8(*computer);
    for (char& c : computerName) {
        if (c == '/')
            c = '_';  // the name becomes part of a file name
    }
    path = folder + "/QVR_" + computerName + "_" + LocalTimeForFileName() + ".qvr";
    return true;
}

bool ReportFiles::WriteReportFile(const std::string& path) {
    CEncryptDecrypt encryption(kReportKeyContainer);

    // Write beside the target and rename over it, so a failure never leaves half a report. The
    // temporary name is short, so that a target name as long as the folder allows still works.
    std::string temporary = ParentFolder(path) + "/.qvr-XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    FileDescriptor file(mkostemp(name.data(), O_CLOEXEC));
    if (file.Get() < 0) {
        int error = errno;
        ShowFileError(FileErrorCauseFromErrno(error));
        return Fail("cannot write in " + ParentFolder(path) + ": " + ErrnoText(error));
    }
    temporary.assign(name.data());
    auto discard = [&](FileErrorCause cause, const std::string& why) {
        unlink(temporary.c_str());
        ShowFileError(cause);
        return Fail(why);
    };

    std::string bytes = EncodeUtf16LE(m_strReportXml);
    if (!bytes.empty()) {
        std::optional<std::string> password = ReportPasswordBytes();
        if (!password) {
            return discard(FileErrorCause::None, "the ReportPassword setting is missing");
        }
        if (!encryption.EncryptBuffer(reinterpret_cast<unsigned char*>(bytes.data()),
                                      static_cast<std::uint32_t>(bytes.size()),
                                      reinterpret_cast<const unsigned char*>(password->data()),
                                      static_cast<std::uint32_t>(password->size()))) {
            // Never store the report unencrypted under a report file's name.
            return discard(FileErrorCause::None, "the report could not be encrypted");
        }
    }
    struct stat existing {};
    mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
    if (!WriteAll(file.Get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ||
        fchmod(file.Get(), mode) != 0 || fsync(file.Get()) != 0) {
        int error = errno;
        return discard(FileErrorCauseFromErrno(error),
                       "cannot write " + path + ": " + ErrnoText(error));
    }
    if (close(file.Release()) != 0 || rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        return discard(FileErrorCauseFromErrno(error),
                       "cannot write " + path + ": " + ErrnoText(error));
    }
    m_strLastFailure.clear();
    return true;
}

void ReportFiles::SaveReportAs() {
    std::string path;
    if (!m_pDialogs || !BuildDefaultReportPath(path)) {
        return;
    }
    std::optional<std::string> chosen = m_pDialogs->AskSavePath(m_hOwner, path);
    if (!chosen) {
        return;
    }
    if (chosen->size() < 3 || chosen->compare(chosen->size() - 3, 3, "qvr") != 0) {
        *chosen += ".qvr";
    }
    WriteReportFile(*chosen);
}

std::string ReportFiles::InitialOpenPattern() {
    std::optional<std::string> documents = shell::DocumentsFolder();
    if (!documents) {
        return std::string("/") + kReportDefaultExtension;
    }
    std::string folder = *documents;
    std::string level = *documents;
    for (const char* name : kReportFolders) {
        level += "/";
        level += name;
        if (mkdir(level.c_str(), 0777) == 0 || errno != EEXIST) {
            // This level was missing: take back what was just made and start in Documents.
            rmdir(level.c_str());
            return *documents + "/" + kReportDefaultExtension;
        }
    }
    return level + "/" + kReportDefaultExtension;
}

bool ReportFiles::OpenReport() {
    if (!m_pDialogs) {
        return false;
    }
    std::optional<std::string> chosen = m_pDialogs->AskOpenPath(m_hOwner, InitialOpenPattern());
    return chosen && ReadReportFile(*chosen);
}

bool ReportFiles::ReadReportFile(const std::string& path) {
    CEncryptDecrypt encryption(kReportKeyContainer);

    FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        int error = file.Get() < 0 ? errno : S_ISDIR(info.st_mode) ? EISDIR : errno;
        ShowFileError(FileErrorCauseFromErrno(error));
        return Fail("cannot read " + path + ": " + ErrnoText(error));
    }
    if (info.st_size > INT32_MAX) {
        LocalisedMessageBox(m_hOwner, string_id::kOpenCorrupted, kMessageIconError);
        return Fail(path + " is too large for a report");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(info.st_size));
    if (!ReadAll(file.Get(), bytes.data(), bytes.size())) {
        int error = errno;
        ShowFileError(FileErrorCauseFromErrno(error));
        return Fail("cannot read " + path + ": " + ErrnoText(error));
    }
    bool foreignSignature =
        bytes.size() >= 4 && std::equal(std::begin(kForeignFormatSignature),
                                        std::end(kForeignFormatSignature), bytes.begin());

    std::optional<std::string> password = ReportPasswordBytes();
    if (!password ||
        !encryption.DecryptBuffer(bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                  reinterpret_cast<const unsigned char*>(password->data()),
                                  static_cast<std::uint32_t>(password->size()))) {
        LocalisedMessageBox(m_hOwner, string_id::kOpenCorrupted, kMessageIconError);
        return Fail(password ? path + " cannot be decrypted"
                             : std::string("the ReportPassword setting is missing"));
    }

    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        auto c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
        if (c == u'\0')
            break;
        text.push_back(c);
    }
    if (text.find(kXmlDeclarationStart) == std::u16string::npos) {
        unsigned message =
            foreignSignature ? string_id::kOpenIncorrectFormat : string_id::kOpenCorrupted;
        LocalisedMessageBox(m_hOwner, message, kMessageIconError);
        return Fail(path + (foreignSignature ? " is in a format this program does not read"
                                             : " is damaged"));
    }
    if (!HasSupportedVersion(text)) {
        LocalisedMessageBox(m_hOwner, string_id::kOpenIncorrectFormat, kMessageIconError);
        return Fail(path + " is not a report of format version 2");
    }

    m_strReportXml = std::move(text);
    std::u16string displayTime = GetReportDisplayTime();
    if (!displayTime.empty()) {
        SetHeaderValue(vocab::Report_Time, displayTime, m_strReportXml);
    }
    m_strLastFailure.clear();
    return true;
}

std::u16string ReportFiles::GetReportVersion(const std::u16string& text) {
    NXmlParser parser;
    parser.Parse(text);
    return Node::GetValueByPath(parser.GetDocumentElement(), vocab::PathReportVersion);
}

bool ReportFiles::HasSupportedVersion(const std::u16string& text) {
    return TrimBlanks(GetReportVersion(text)) == kSupportedVersion;
}

std::u16string ReportFiles::GetReportDisplayTime() const {
    NXmlParser parser;
    parser.Parse(m_strReportXml);
    Node* document = parser.GetDocumentElement();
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

void ReportFiles::SetHeaderValue(std::u16string_view name, std::u16string_view value,
                                 std::u16string& text) {
    // The element's own start tag, not the name wherever it appears (a value may hold it).
    std::u16string startTag = u"<" + std::u16string(name) + u" ";
    std::size_t tagStart = text.find(startTag);
    if (tagStart == std::u16string::npos) {
        return;
    }
    std::size_t tagEnd = text.find(u'>', tagStart);
    if (tagEnd == std::u16string::npos) {
        tagEnd = text.size();
    }
    std::u16string escaped = EscapeAttributeValue(value);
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
