#include "platform/linux/parsers/ProcessStatusParser.h"

#include <charconv>

namespace {

// "   1234 kB" -> 1234.
std::optional<std::uint64_t> Kilobytes(std::string_view value) {
    std::size_t start = value.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    value.remove_prefix(start);
    std::uint64_t number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end == value.data()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

ProcessStatus ParseProcessStatus(std::string_view text) {
    ProcessStatus status;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        if (key == "Name") {
            // The name follows one tab and may itself begin with blanks.
            status.name = std::string(value.starts_with('\t') ? value.substr(1) : value);
        } else if (key == "VmRSS") {
            status.residentKb = Kilobytes(value);
        } else if (key == "VmHWM") {
            status.peakResidentKb = Kilobytes(value);
        }
    }
    return status;
}
