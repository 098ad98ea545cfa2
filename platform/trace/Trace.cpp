#include "platform/trace/Trace.h"

#include <iostream>
#include <mutex>

#include "base/Environment.h"
#include "base/TextEncoding.h"

bool TraceEnabled() {
    static const bool enabled = EnvironmentValue("QUORVANE_TRACE") == "1";
    return enabled;
}

void TraceLine(std::string_view line) {
    if (!TraceEnabled()) {
        return;
    }
    // Lines of the scan's thread and the window's thread must not interleave.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::cerr << line << '\n';
}

void TraceLine(std::u16string_view line) {
    if (TraceEnabled()) {
        TraceLine(Utf16ToUtf8(line));
    }
}
