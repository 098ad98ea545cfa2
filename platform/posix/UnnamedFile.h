#pragma once

#include <string>

// A file made without a name, which has none until it is written and linked into its folder, so
// that even a killed program leaves nothing half-written behind. POSIX has no such file: each
// system that makes them says how.

// A new file open for writing in `folder`, with no name, and with the permissions a new file
// gets under the user's umask; -1 (with errno set) where the system or the folder's file system
// makes none.
int OpenUnnamedFile(const std::string& folder);

// Gives the file `descriptor` from OpenUnnamedFile the name `path`; 0, else -1 with errno set
// (EEXIST when the name is taken).
int NameUnnamedFile(int descriptor, const std::string& path);
