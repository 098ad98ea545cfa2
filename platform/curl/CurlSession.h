#pragma once

#include <memory>
#include <string_view>

#include "platform/http/Http.h"

// An HTTP session over libcurl, as http::OpenSession describes it; null when libcurl cannot be
// started.
std::unique_ptr<http::Session> OpenCurlSession(std::string_view userAgent);
