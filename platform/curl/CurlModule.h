#pragma once

#include <memory>
#include <string_view>

#include "platform/http/Http.h"
#include "platform/mail/SimpleMapi.h"

// The module that holds the HTTP and mail transfers over libcurl, so that only the commands
// that send or ask a server load libcurl and everything it brings along.

// What the module offers the program.
struct CurlModuleEntries {
    std::unique_ptr<http::Session> (*openSession)(std::string_view userAgent);
    std::unique_ptr<MailLibrary> (*loadMailLibrary)();
};

// The module's file, beside the program.
inline constexpr char kCurlModuleFile[] = "quorvane-curl.so";
// The function `const CurlModuleEntries* ()` the module exports. Its number changes with the
// table, so that a module of another build is refused rather than called wrongly.
inline constexpr char kCurlModuleEntry[] = "QuorvaneCurlModule1";
