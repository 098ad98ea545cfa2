#include "platform/curl/CurlLibrary.h"

#include <curl/curl.h>

bool StartCurl() {
    // A function-local static is initialised once, even when threads race for it.
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}
