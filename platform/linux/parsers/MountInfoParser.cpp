#include "platform/linux/parsers/MountInfoParser.h"

#include <charconv>

namespace {

std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string_view::npos) {
            break;
        }
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        fields.push_back(line.substr(start, end - start));
        at = end;
    }
    return fields;
}

// The kernel writes blanks, tabs, line ends and backslashes in paths as "\ooo".
std::string Unescape(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            std::string_view digits = field.substr(i + 1, 3);
            bool octal = digits.find_first_not_of("01234567") == std::string_view::npos;
            if (octal) {
                text.push_back(static_cast<char>(((digits[0] - '0') << 6) |
                                                 ((digits[1] - '0') << 3) | (digits[2] - '0')));
                i += 3;
                continue;
            }
        }
        text.push_back(field[i]);
    }
    return text;
}

bool ReadNumber(std::string_view text, std::uint32_t& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<MountInfoEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountInfoEntry> entries;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        // id parent major:minor root point options [optional fields...] - type source super
        std::vector<std::string_view> fields = SplitBlanks(line);
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") {
            ++separator;
        }
        if (separator + 2 >= fields.size()) {
            continue;
        }
        MountInfoEntry entry;
        std::string_view device = fields[2];
        std::size_t colon = device.find(':');
        if (colon == std::string_view::npos || !ReadNumber(fields[0], entry.mountId) ||
            !ReadNumber(fields[1], entry.parentId) ||
            !ReadNumber(device.substr(0, colon), entry.major) ||
            !ReadNumber(device.substr(colon + 1), entry.minor)) {
            continue;
        }
        entry.root = Unescape(fields[3]);
        entry.mountPoint = Unescape(fields[4]);
        entry.mountOptions = std::string(fields[5]);
        entry.fsType = Unescape(fields[separator + 1]);
        entry.source = Unescape(fields[separator + 2]);
        if (separator + 3 < fields.size()) {
            entry.superOptions = std::string(fields[separator + 3]);
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}
