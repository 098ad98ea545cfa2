/*
 * Translates an errno value into the FileErrorCause category the program reports. Zero is None,
 * and permission and read-only errors count as AccessDenied. Quota and size limits count as
 * DiskFull, and path-shape errors as BadPath. Any code not listed falls to Generic.
 */
#include "files/FileError.h"

#include <cerrno>

FileErrorCause FileErrorCauseFromErrno(int error) {
    switch (error) {
        case 0:
            return FileErrorCause::None;
        case EACCES:
        case EPERM:
        case EROFS:
        // A directory found where a file was wanted is reported as access denied, not as a bad
        // path.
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
