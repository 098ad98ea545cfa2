#pragma once

#include <curl/curl.h>

#include <memory>

// Owners of libcurl's handles, released on every path; shared by the mail and HTTP layers.

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

struct CurlUrlDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// A string list that libcurl reads while a transfer runs.
class CurlList {
public:
    // False when the item could not be added (out of memory); the list stays as it was.
    bool Append(const char* item) {
        curl_slist* grown = curl_slist_append(list.get(), item);
        if (!grown) {
            return false;
        }
        list.release();
        list.reset(grown);
        return true;
    }
    curl_slist* Get() const { return list.get(); }

private:
    std::unique_ptr<curl_slist, CurlListDeleter> list;
};

struct CurlMimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;
