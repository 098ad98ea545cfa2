/*
 * Wraps std::filesystem for UTF-8 path strings and reports failures through std::error_code, never
 * exceptions. RegularFileSize builds on KindOf to turn a missing path, a folder or another kind
 * into distinct error codes. ReadFileBounded adds a size limit, checked both before and during the
 * read, and ReadFailureText turns these codes into short phrases for messages. The path helpers
 * join, split and create folders under the same UTF-8 convention.
 */
#include "base/FileAccess.h"

#include <fstream>

namespace file_access {

namespace {

bool EndsWithSeparator(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    // Where the system's own separator is not '/', the system takes '/' as well.
    const char last = path.back();
    // Example: on a system whose separator is '\\', both "a/" and "a\\" count as ending in a
    // separator.
    return last == '/' || last == static_cast<char>(std::filesystem::path::preferred_separator);
}

}  // namespace

std::filesystem::path ToPath(const std::string& utf8) {
    // The bytes are taken as char8_t, so the path is read as UTF-8 rather than in the locale's
    // narrow encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

PathKind KindOf(const std::string& path, std::error_code& error) {
    std::filesystem::file_status status = std::filesystem::status(ToPath(path), error);
    // Not-found is an answer rather than a failure, so its error is cleared. Other failures also
    // give Missing, but keep their error set for the caller.
    if (status.type() == std::filesystem::file_type::not_found) {
        error.clear();
        return PathKind::Missing;
    }
    if (error) {
        return PathKind::Missing;
    }
    switch (status.type()) {
        case std::filesystem::file_type::regular:
            return PathKind::File;
        case std::filesystem::file_type::directory:
            return PathKind::Folder;
        default:
            return PathKind::Other;
    }
}

bool IsSameFile(const std::string& first, const std::string& second) {
    std::error_code error;
    // False when either path cannot be examined, not only when the two files differ.
    return std::filesystem::equivalent(ToPath(first), ToPath(second), error) && !error;
}

std::optional<std::uintmax_t> RegularFileSize(const std::string& path, std::error_code& error) {
    error.clear();
    PathKind kind = KindOf(path, error);
    if (error) {
        return std::nullopt;
    }
    if (kind != PathKind::File) {
        // Example: a folder gives is_a_directory and a device gives invalid_argument, which
        // ReadFailureText words as "it is a folder" and "it is not a regular file".
        error =
            std::make_error_code(kind == PathKind::Missing  ? std::errc::no_such_file_or_directory
                                 : kind == PathKind::Folder ? std::errc::is_a_directory
                                                            : std::errc::invalid_argument);
        return std::nullopt;
    }
    std::uintmax_t size = std::filesystem::file_size(ToPath(path), error);
    if (error) {
        return std::nullopt;
    }
    return size;
}

std::optional<std::string> ReadFileBounded(const std::string& path, std::uintmax_t limit,
                                           std::error_code& error) {
    std::optional<std::uintmax_t> size = RegularFileSize(path, error);
    if (!size) {
        return std::nullopt;
    }
    // Example: a 2 MiB file under a 1 MiB limit fails here without being opened.
    if (*size > limit) {
        error = std::make_error_code(std::errc::file_too_large);
        return std::nullopt;
    }
    std::ifstream file(ToPath(path), std::ios::binary);
    if (!file) {
        // A file that passed the checks but cannot be opened is reported as permission_denied.
        error = std::make_error_code(std::errc::permission_denied);
        return std::nullopt;
    }
    // Read up to one byte past the limit, so a file that grew after the check is still caught.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(*size));
    char buffer[65536];
    while (file) {
        file.read(buffer, sizeof buffer);
        std::streamsize got = file.gcount();
        if (got <= 0) {
            break;
        }
        // Counting the bytes again catches a file that grew past the limit after its size was
        // checked.
        if (bytes.size() + static_cast<std::uintmax_t>(got) > limit) {
            error = std::make_error_code(std::errc::file_too_large);
            return std::nullopt;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    // bad() marks a read error; reaching end of file only sets eof and fail, which ends the loop
    // normally.
    if (file.bad()) {
        error = std::make_error_code(std::errc::io_error);
        return std::nullopt;
    }
    return bytes;
}

std::string ReadFailureText(const std::error_code& error, std::uintmax_t limit) {
    if (error == std::errc::invalid_argument) {
        return "it is not a regular file";
    }
    if (error == std::errc::is_a_directory) {
        return "it is a folder";
    }
    if (error == std::errc::file_too_large) {
        constexpr std::uintmax_t kMebibyte = std::uintmax_t(1) << 20;
        constexpr std::uintmax_t kGibibyte = kMebibyte << 10;
        // Examples: 1073741824 gives "1 GiB", 52428800 gives "50 MiB" and 1000 gives "1000 bytes";
        // a limit of 0 gives "0 GiB".
        std::string size = limit % kGibibyte == 0   ? std::to_string(limit / kGibibyte) + " GiB"
                           : limit % kMebibyte == 0 ? std::to_string(limit / kMebibyte) + " MiB"
                                                    : std::to_string(limit) + " bytes";
        return "it is larger than " + size;
    }
    // Every other code, no_such_file_or_directory included, uses the system's own message.
    return error.message();
}

bool MakeFolder(const std::string& path, std::error_code& error) {
    error.clear();
    // An existing folder sets no error here, so making a folder that is already there counts as
    // success.
    std::filesystem::create_directory(ToPath(path), error);
    if (error) {
        return false;
    }
    // create_directory does not fail on a file of that name on every system.
    if (!FolderExists(path)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

bool FolderExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(ToPath(path), error) && !error;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path.append(folder);
    // Examples: ("/tmp", "x") and ("/tmp/", "x") both give "/tmp/x".
    if (!EndsWithSeparator(folder)) {
        path.append(1, static_cast<char>(std::filesystem::path::preferred_separator));
    }
    path.append(name);
    return path;
}

std::string ParentFolder(const std::string& path) {
    std::u8string parent = ToPath(path).parent_path().u8string();
    // A bare name such as "report.qvr" has an empty parent, which becomes ".", the current folder.
    if (parent.empty()) {
        return ".";
    }
    return std::string(parent.begin(), parent.end());
}

}  // namespace file_access
