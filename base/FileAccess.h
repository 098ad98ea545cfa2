#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Files and folders through the standard library, alike on every system. Paths are UTF-8.
// Failures come back as the system's error codes, never as exceptions.
namespace file_access {

enum class PathKind { Missing, File, Folder, Other };

// A UTF-8 path as the standard library takes it (never through the ANSI code page).
std::filesystem::path ToPath(const std::string& utf8);

// What `path` names, following links; `error` is set when that cannot be told.
PathKind KindOf(const std::string& path, std::error_code& error);

// Whether the two paths name the same existing file.
bool IsSameFile(const std::string& first, const std::string& second);

// The size of a regular file. Nothing, with `error` set as ReadFileBounded sets it, for what is
// not one.
std::optional<std::uintmax_t> RegularFileSize(const std::string& path, std::error_code& error);

// The whole of a regular file of at most `limit` bytes. Nothing, with `error` set, for a file
// that cannot be read, one that is not a regular file (is_a_directory, invalid_argument) or
// one larger than `limit` (file_too_large). The kind is told before the file is opened, so a
// pipe or a device is never waited on or read without end.
std::optional<std::string> ReadFileBounded(const std::string& path, std::uintmax_t limit,
                                           std::error_code& error);

// Words for a failure of ReadFileBounded with that limit, for a message after the file's name:
// "it is not a regular file", "it is a folder", "it is larger than 1 GiB", or the system's own
// text.
std::string ReadFailureText(const std::error_code& error, std::uintmax_t limit);

// Makes the folder (its parent must exist); true when it is there afterwards, whoever made it.
bool MakeFolder(const std::string& path, std::error_code& error);

bool FolderExists(const std::string& path);

// `name` inside `folder`, joined by the system's own separator ('\\' on Windows) unless
// `folder` already ends in one: the path is shown to the user as the system writes paths.
std::string JoinPath(std::string_view folder, std::string_view name);

// The folder part of a path ("." for a bare name, "/" for a name in the root).
std::string ParentFolder(const std::string& path);

}  // namespace file_access
