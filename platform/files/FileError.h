#pragma once

#include <system_error>

// Why a file operation failed, in the causes the file dialogs and messages know.
enum class FileErrorCause {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    DirectoryFull = 8,
    HardIo = 10,
    DiskFull = 13,
};

// The cause of a failure the system reported with `error` (its own code, or a generic one).
FileErrorCause FileErrorCauseOf(const std::error_code& error);
