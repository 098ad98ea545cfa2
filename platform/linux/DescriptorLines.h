#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

// Reads a descriptor to its end, a bounded piece at a time, and hands each line to `onLine`
// without its '\n': onLine(line, lineStart, tooLong, ended). A line longer than `lineLimit`
// keeps its first `lineLimit` bytes and comes with tooLong set; `lineStart` is its offset in the
// file; the last line comes with ended false (empty when the file ends with '\n'). Reading stops
// once `byteLimit` bytes have been taken. False when a read fails.
template <typename OnLine>
bool ReadDescriptorLines(int descriptor, std::size_t lineLimit, std::uint64_t byteLimit,
                         OnLine&& onLine) {
    char buffer[65536];
    std::string line;
    bool tooLong = false;
    std::uint64_t position = 0;  // of the next byte read
    std::uint64_t lineStart = 0;
    while (position < byteLimit) {
        ssize_t got = read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        std::string_view chunk(buffer, static_cast<std::size_t>(got));
        while (!chunk.empty()) {
            std::size_t end = chunk.find('\n');
            // A line that lies whole in the buffer is handed over where it lies, uncopied.
            if (line.empty() && !tooLong && end != std::string_view::npos) {
                position += end + 1;
                onLine(chunk.substr(0, std::min(end, lineLimit)), lineStart, end > lineLimit, true);
                lineStart = position;
                chunk.remove_prefix(end + 1);
                continue;
            }
            std::string_view piece = chunk.substr(0, end);
            std::size_t room = lineLimit - std::min(line.size(), lineLimit);
            tooLong = tooLong || piece.size() > room;
            line.append(piece.substr(0, room));
            if (end == std::string_view::npos) {
                position += chunk.size();
                break;
            }
            position += end + 1;
            onLine(std::string_view(line), lineStart, tooLong, true);
            line.clear();
            tooLong = false;
            lineStart = position;
            chunk.remove_prefix(end + 1);
        }
    }
    onLine(std::string_view(line), lineStart, tooLong, false);
    return true;
}
