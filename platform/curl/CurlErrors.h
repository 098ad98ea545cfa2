#pragma once

#include <curl/curl.h>

#include <cstdint>

namespace http {

// The result code for what the library reported.
std::uint32_t ErrorFromCurl(CURLcode code);

}  // namespace http
