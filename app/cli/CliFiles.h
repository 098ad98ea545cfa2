#pragma once

#include <optional>
#include <string>

// File access of the terminal commands. Each failure comes back as one line for the user.

struct CliError {
    std::string message;
};

// The text of a report file in UTF-16 (UTF-16 or UTF-8 on disk, detected).
struct ReadResult {
    std::u16string text;
    std::optional<CliError> error;
};
ReadResult ReadReportTextFile(const std::string& path);

// Writes `bytes` to `path`, refusing to write over `inputPath` (the same file by any name).
std::optional<CliError> WriteOutputFile(const std::string& path, const std::string& bytes,
                                        const std::string& inputPath);
