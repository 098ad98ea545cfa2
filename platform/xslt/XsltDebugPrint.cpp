/*
 * Formats a diagnostic into a fixed 1024-byte stack buffer and sends it to the trace. A text that
 * is too long is cut back to a whole UTF-8 character, and one trailing newline is dropped.
 * vsnprintf reports the full length it wanted, which is how truncation is detected.
 */
#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "platform/trace/Trace.h"
#include "platform/xslt/XsltTransform.h"

namespace {

constexpr std::size_t kDiagnosticBufferSize = 1024;

// The length of the text cut at `length` bytes without splitting a UTF-8 sequence.
std::size_t CutAtCharacter(const char* text, std::size_t length) {
    std::size_t start = length;
    // Steps back over continuation bytes to the lead byte. For example, cutting at 1023 where a
    // three-byte lead sits at 1021 leaves 1023 - 1021 = 2 bytes, fewer than 3, so 1021 is
    // returned.
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start == 0) {
        return length;
    }
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    const std::size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) < needed ? start - 1 : length;
}

}  // namespace

void XsltTransform::DebugPrint(const char* format, ...) {
    char buffer[kDiagnosticBufferSize];
    va_list args;
    va_start(args, format);
    const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (written < 0) {
        return;
    }
    std::size_t length = static_cast<std::size_t>(written);
    if (length >= sizeof buffer) {
        length = CutAtCharacter(buffer, sizeof buffer - 1);
    }
    std::string_view line(buffer, length);
    // The trace ends every line itself.
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
    }
    TraceLine(line);
}
