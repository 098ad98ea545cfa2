#pragma once

#include <string>
#include <string_view>
#include <vector>

// One login record of the user accounting file (/run/utmp), in this C library's record layout.
struct UtmpRecord {
    short type = 0;    // USER_PROCESS, LOGIN_PROCESS, ... of <utmpx.h>
    std::string line;  // "tty1", "pts/0", ":0"
    std::string user;
    std::string host;  // ":0" for a graphical login
};

// The whole records of the file's bytes; a cut-off record at the end is left out.
std::vector<UtmpRecord> ParseUtmp(std::string_view bytes);
