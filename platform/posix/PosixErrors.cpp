/*
 * Turns a POSIX errno value, or a std::error_code that carries one, into the broader
 * FileErrorCause the file layer reports. Any value not listed falls to Generic.
 */
#include "platform/posix/PosixErrors.h"

#include <cerrno>

FileErrorCause FileErrorCauseFromErrno(int error) {
    switch (error) {
        case 0:
            return FileErrorCause::None;
        case EACCES:
        case EPERM:
        case EROFS:
        // Writing on a read-only file system and opening a folder as a file are both reported as
        // access refused.
        case EISDIR:
            return FileErrorCause::AccessDenied;
        case EMLINK:
            return FileErrorCause::DirectoryFull;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return FileErrorCause::DiskFull;
        case ENOENT:
            return FileErrorCause::FileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return FileErrorCause::BadPath;
        case EMFILE:
        case ENFILE:
            return FileErrorCause::TooManyOpenFiles;
        case EIO:
            return FileErrorCause::HardIo;
        default:
            return FileErrorCause::Generic;
    }
}

FileErrorCause FileErrorCauseOf(const std::error_code& error) {
    // An empty code (value zero) means success.
    if (!error) {
        return FileErrorCause::None;
    }
    // Codes of this system and generic codes are both errno values here.
    if (error.category() == std::system_category() || error.category() == std::generic_category()) {
        return FileErrorCauseFromErrno(error.value());
    }
    // Any other category is first mapped to its default error condition. That condition's value is
    // then read as an errno value.
    return FileErrorCauseFromErrno(error.default_error_condition().value());
}
