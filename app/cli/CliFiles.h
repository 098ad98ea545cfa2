#pragma once

#include <optional>
#include <string>

// File access of the terminal commands. Each failure comes back as one line for the user.

struct CliError {
    std::string message;
};

struct ReportFileResult;

// A report file's failure on a terminal: its message, when it has one, is shown as every message
// of the program is ("caption: text" on standard error) and the error is empty, said once;
// otherwise the error is the failure in words.
CliError ReportFileError(const ReportFileResult& result);

struct ReadResult {
    std::u16string text;
    std::optional<CliError> error;
};

// Every input is a regular file of at most 1 GiB; anything else is refused before it is read.

// The text of a report text file (UTF-16 or UTF-8 on disk, detected).
ReadResult ReadReportTextFile(const std::string& path);

// A report from a .qvr file, opened and checked as the program opens reports. A failed open has
// already shown its message when `error`'s message is empty.
ReadResult ReadEncryptedReport(const std::string& path);

// A report from a .qvr file (ReadEncryptedReport) or from a report text file otherwise.
ReadResult ReadAnyReport(const std::string& path);

bool IsReportFilePath(const std::string& path);

// Whether two paths name the same existing file.
bool IsSameFile(const std::string& first, const std::string& second);

// Writes `bytes` to `path`, refusing to write over `inputPath` (the same file by any name).
std::optional<CliError> WriteOutputFile(const std::string& path, const std::string& bytes,
                                        const std::string& inputPath);
