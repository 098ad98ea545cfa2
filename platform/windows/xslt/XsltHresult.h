#pragma once

#include <windows.h>

#include <string>

// What the transformation says about a COM call that failed, in one place.
namespace xslt_hresult {

// True when `code` is a success; otherwise writes the failed call to the trace (the message,
// the code and the call as written, at the caller's line) and returns false.
bool Succeeded(HRESULT code, const char* message, const char* callText,
               int line = __builtin_LINE());

// Why the last call on this thread failed with `code`: the object's own description when it
// left one, else the code.
std::string Reason(HRESULT code);

}  // namespace xslt_hresult
