#pragma once

#include <string_view>

// Diagnostic lines for developers and support staff, the stand-in for the debugger output:
// written to standard error when the environment variable QUORVANE_TRACE is "1", dropped
// otherwise. Users never see them.
bool TraceEnabled();
void TraceLine(std::string_view line);
void TraceLine(std::u16string_view line);
