/*
 * Names the result codes declared in Http.h, for trace lines.
 */
#include "platform/http/Http.h"

namespace http {

// Returns string literals, which live for the whole program, so callers may keep the pointer. Any
// code not listed here, including any other Windows result number, gives "unknown error".
const char* ErrorName(std::uint32_t error) {
    switch (error) {
        case kOk:
            return "no error";
        case kErrorOutOfMemory:
            return "out of memory";
        case kErrorTimeout:
            return "timed out";
        case kErrorInternal:
            return "internal error";
        case kErrorInvalidUrl:
            return "invalid server address";
        case kErrorNameNotResolved:
            return "server name not resolved";
        case kErrorIncorrectHandleState:
            return "request in the wrong state";
        case kErrorCannotConnect:
            return "cannot connect";
        case kErrorConnectionAborted:
            return "connection aborted";
        case kErrorConnectionReset:
            return "connection reset";
        case kErrorInvalidServerResponse:
            return "invalid server response";
        case kErrorRedirectFailed:
            return "redirect failed";
        case kErrorSecureChannel:
            return "secure channel error";
        default:
            return "unknown error";
    }
}

}  // namespace http
