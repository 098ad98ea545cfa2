/*
 * Translates libcurl's result codes into the http layer's own codes, so callers such as the update
 * check can name and trace a failure with http::ErrorName.
 */
#include "platform/curl/CurlErrors.h"

#include "platform/http/Http.h"

namespace http {

std::uint32_t ErrorFromCurl(CURLcode code) {
    // Several libcurl codes share one http code; for example, a failure to resolve the host or the
    // proxy both become kErrorNameNotResolved.
    switch (code) {
        case CURLE_OK:
            return kOk;
        case CURLE_OUT_OF_MEMORY:
            return kErrorOutOfMemory;
        case CURLE_OPERATION_TIMEDOUT:
            return kErrorTimeout;
        case CURLE_URL_MALFORMAT:
            return kErrorInvalidUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return kErrorNameNotResolved;
        case CURLE_COULDNT_CONNECT:
            return kErrorCannotConnect;
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return kErrorConnectionAborted;
        case CURLE_RECV_ERROR:
            return kErrorConnectionReset;
        // The scheme is always HTTP, so an unsupported protocol is an answer that is not HTTP
        // (or a redirect to another scheme).
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING:
            return kErrorInvalidServerResponse;
        case CURLE_TOO_MANY_REDIRECTS:
            return kErrorRedirectFailed;
        // Every TLS handshake, certificate and cipher failure is reported as one secure-channel
        // error.
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
            return kErrorSecureChannel;
        // Any code not listed becomes kErrorInternal, so the result is always one of the http
        // layer's codes.
        default:
            return kErrorInternal;
    }
}

}  // namespace http
