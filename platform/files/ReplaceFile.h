#pragma once

#include <string>
#include <string_view>
#include <system_error>

// <windows.h> makes ReplaceFile a macro for the system's ReplaceFileW; where both are included,
// the name is ours, and the system's is called as ReplaceFileW.
#undef ReplaceFile

namespace file_access {

// What a symbolic link found where a file is to be written does: it is followed to the file it
// names (which receives the bytes while the link stays a link), or the write is refused.
enum class LinkUse { Follow, Refuse };

// Why a target was refused before anything was written. Both count as access denied.
enum class TargetRefusal {
    NotARegularFile = 1,  // a folder, a device, a pipe or a socket is never replaced
    SymbolicLink = 2,     // a link where links are not followed
};
std::error_code MakeErrorCode(TargetRefusal refusal);
bool IsTargetRefusal(const std::error_code& error);

// Writes `bytes` to a new file beside `path`, flushes it to the disk and renames it over
// `path`, so a failure at any point leaves the old file whole and no new one behind. A replaced
// file keeps its permissions; a new one gets the user's defaults. A target that exists must be
// a regular file the user may write: anything else is refused and left as it is (a read-only
// file with access denied). `error` is the system's code or a TargetRefusal.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::error_code& error,
                 LinkUse links = LinkUse::Follow);

// Writes `bytes` as the new file `path`, which appears whole or not at all. Nothing that exists
// under that name is ever replaced: then `error` is std::errc::file_exists.
bool CreateNewFile(const std::string& path, std::string_view bytes, std::error_code& error);

}  // namespace file_access
