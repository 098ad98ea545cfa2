/*
 * Turns a std::error_code into a FileErrorCause. FileErrorCauseOf reads an empty code as None,
 * sends system-category codes through the Windows error table, and compares any other code with
 * portable std::errc conditions. Any code that neither step knows is Generic.
 */
#include <windows.h>

#include "platform/files/FileError.h"

namespace {

// Several Windows codes share one cause; for example ERROR_SHARING_VIOLATION and
// ERROR_WRITE_PROTECT both give AccessDenied. Any unlisted code gives Generic.
FileErrorCause FileErrorCauseFromWindows(DWORD error) {
    switch (error) {
        case ERROR_SUCCESS:
            return FileErrorCause::None;
        case ERROR_FILE_NOT_FOUND:
            return FileErrorCause::FileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_INVALID_DRIVE:
        case ERROR_DIRECTORY:
            return FileErrorCause::BadPath;
        case ERROR_TOO_MANY_OPEN_FILES:
            return FileErrorCause::TooManyOpenFiles;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return FileErrorCause::AccessDenied;
        case ERROR_CANNOT_MAKE:
            return FileErrorCause::DirectoryFull;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileErrorCause::DiskFull;
        case ERROR_CRC:
        case ERROR_READ_FAULT:
        case ERROR_WRITE_FAULT:
        case ERROR_GEN_FAILURE:
        case ERROR_IO_DEVICE:
            return FileErrorCause::HardIo;
        default:
            return FileErrorCause::Generic;
    }
}

// Codes the standard library made itself (file_access's checks, std::filesystem) are generic.
FileErrorCause FileErrorCauseFromCondition(const std::error_code& error) {
    using std::errc;
    // Checked in the listed order, and the first match wins. The == compares the code with an errc
    // condition through the code's category, so equivalent codes from other categories match too.
    for (auto [condition, cause] : {
             std::pair{errc::no_such_file_or_directory, FileErrorCause::FileNotFound},
             std::pair{errc::permission_denied, FileErrorCause::AccessDenied},
             std::pair{errc::is_a_directory, FileErrorCause::AccessDenied},
             std::pair{errc::read_only_file_system, FileErrorCause::AccessDenied},
             std::pair{errc::no_space_on_device, FileErrorCause::DiskFull},
             std::pair{errc::file_too_large, FileErrorCause::DiskFull},
             std::pair{errc::not_a_directory, FileErrorCause::BadPath},
             std::pair{errc::filename_too_long, FileErrorCause::BadPath},
             std::pair{errc::too_many_files_open, FileErrorCause::TooManyOpenFiles},
             std::pair{errc::io_error, FileErrorCause::HardIo},
         }) {
        if (error == condition) {
            return cause;
        }
    }
    return FileErrorCause::Generic;
}

}  // namespace

FileErrorCause FileErrorCauseOf(const std::error_code& error) {
    if (!error) {
        return FileErrorCause::None;
    }
    // Only system-category values are Windows error numbers. A generic-category value could equal
    // some unrelated Windows code, so those go through the conditions instead.
    if (error.category() == std::system_category()) {
        return FileErrorCauseFromWindows(static_cast<DWORD>(error.value()));
    }
    return FileErrorCauseFromCondition(error);
}
