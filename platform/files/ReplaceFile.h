#pragma once

#include <string>
#include <string_view>
#include <system_error>

// <windows.h> makes ReplaceFile a macro for the system's ReplaceFileW; where both are included,
// the name is ours, and the system's is called as ReplaceFileW.
#undef ReplaceFile

namespace file_access {

// Writes `bytes` to a new file beside `path`, flushes it to the disk and renames it over
// `path`, so a failure at any point leaves the old file whole and no new one behind. A replaced
// file keeps its permissions; a new one gets the user's defaults. `error` is the system's code.
bool ReplaceFile(const std::string& path, std::string_view bytes, std::error_code& error);

}  // namespace file_access
