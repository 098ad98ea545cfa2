/*
 * Deleters that let std::unique_ptr own libcurl's easy, multi, URL and header-list handles, each
 * calling the matching release function; unique_ptr never calls a deleter for null.
 */
#pragma once

#include <curl/curl.h>

#include <memory>

// Owners of the library's handles, each released with its own function.
namespace http::curl_handles {

struct EasyCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiCleanup {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct UrlCleanup {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
struct ListCleanup {
    // Frees the whole list from its head, every appended node included.
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using Easy = std::unique_ptr<CURL, EasyCleanup>;
using Multi = std::unique_ptr<CURLM, MultiCleanup>;
using Url = std::unique_ptr<CURLU, UrlCleanup>;
using List = std::unique_ptr<curl_slist, ListCleanup>;

}  // namespace http::curl_handles
