#include "app/cli/CliFiles.h"

#include "base/FileAccess.h"
#include "base/TextCompare.h"
#include "base/TextEncoding.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "platform/files/ReplaceFile.h"

namespace {

// Inputs are held whole in memory, twice while they are decoded: a larger file, a device or a
// pipe is refused before it is read.
constexpr std::uintmax_t kInputFileLimit = std::uintmax_t(1) << 30;

CliError ReadError(const std::string& path, const std::error_code& error) {
    return CliError{"cannot read '" + path +
                    "': " + file_access::ReadFailureText(error, kInputFileLimit)};
}

}  // namespace

CliError ReportFileError(const ReportFileResult& result) {
    if (result.messageId != 0) {
        LocalisedMessageBox(nullptr, result.messageId, kMessageIconError);
        return CliError{};
    }
    return CliError{result.failure};
}

bool IsSameFile(const std::string& first, const std::string& second) {
    return file_access::IsSameFile(first, second);
}

bool IsReportFilePath(const std::string& path) {
    std::string_view extension = kReportFileExtension;
    return path.size() >= extension.size() &&
           EqualsIgnoringAsciiCase(std::string_view(path).substr(path.size() - extension.size()),
                                   extension);
}

ReadResult ReadAnyReport(const std::string& path) {
    return IsReportFilePath(path) ? ReadEncryptedReport(path) : ReadReportTextFile(path);
}

ReadResult ReadEncryptedReport(const std::string& path) {
    // The report file's own limit is that of its format; the command's is lower.
    std::error_code error;
    std::optional<std::uintmax_t> size = file_access::RegularFileSize(path, error);
    if (!size || *size > kInputFileLimit) {
        if (size) {
            error = std::make_error_code(std::errc::file_too_large);
        }
        return {{}, ReadError(path, error)};
    }
    ReadResult result;
    ReportFiles files(result.text);
    if (ReportFileResult read = files.ReadReportFile(path); !read) {
        result.error = ReportFileError(read);
    }
    return result;
}

ReadResult ReadReportTextFile(const std::string& path) {
    std::error_code error;
    std::optional<std::string> bytes = file_access::ReadFileBounded(path, kInputFileLimit, error);
    if (!bytes) {
        return {{}, ReadError(path, error)};
    }
    std::optional<DecodedText> decoded = DecodeText(*bytes);
    if (!decoded) {
        return {{}, CliError{"cannot read '" + path + "': not text (neither UTF-8 nor UTF-16)"}};
    }
    return {std::move(decoded->text), std::nullopt};
}

std::optional<CliError> WriteOutputFile(const std::string& path, const std::string& bytes,
                                        const std::string& inputPath) {
    if (IsSameFile(path, inputPath)) {
        return CliError{"will not write over the input file '" + inputPath + "'"};
    }
    std::error_code error;
    if (file_access::ReplaceFile(path, bytes, error)) {
        return std::nullopt;
    }
    std::string failure = "cannot write '" + path + "': " + error.message();
    // A target refused for what it is gets that said; a failure of the system gets the
    // program's message for a save that fails.
    if (file_access::IsTargetRefusal(error)) {
        return CliError{failure};
    }
    return ReportFileError(
        ReportFileResult::Failed(FileErrorMessage(FileErrorCauseOf(error)), failure));
}
