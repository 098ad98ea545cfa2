/*
 * Splits each mountinfo line into words and finds the "-" that ends the variable run of optional
 * fields. It builds one entry from the fixed fields before that separator and the fields after it,
 * unescaping the path and name fields.
 */
#include "platform/linux/parsers/MountInfoParser.h"

#include "base/NumberText.h"
#include "base/TextSplit.h"

namespace {

// The kernel writes blanks, tabs, line ends and backslashes in paths as "\ooo".
std::string Unescape(std::string_view field) {
    std::string text;
    text.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            std::string_view digits = field.substr(i + 1, 3);
            bool octal = digits.find_first_not_of("01234567") == std::string_view::npos;
            if (octal) {
                // Three octal digits make one byte: "\040" gives (0<<6)|(4<<3)|0 = 32, a blank, so
                // "/mnt/my\040disk" becomes "/mnt/my disk".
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

}  // namespace

std::vector<MountInfoEntry> ParseMountInfo(std::string_view text) {
    std::vector<MountInfoEntry> entries;
    for (std::string_view line : TextLines(text)) {
        // id parent major:minor root point options [optional fields...] - type source super
        std::vector<std::string_view> fields = SplitWords(line, kSpaceSeparator);
        // Optional fields ("shared:1", "master:2") start at index 6 and vary in number, so the
        // separator is searched for rather than taken from a fixed place.
        std::size_t separator = 6;
        while (separator < fields.size() && fields[separator] != "-") {
            ++separator;
        }
        // The type and source must follow the separator; the super options may be missing. For "36
        // 35 98:0 /mnt1 /mnt2 rw master:1 - ext3 /dev/root rw", the separator is at 7, the type at
        // 8, the source at 9 and the super options at 10.
        if (separator + 2 >= fields.size()) {
            continue;
        }
        MountInfoEntry entry;
        std::string_view device = fields[2];
        std::size_t colon = device.find(':');
        if (colon == std::string_view::npos || !ParseNumber(fields[0], entry.mountId) ||
            !ParseNumber(fields[1], entry.parentId) ||
            !ParseNumber(device.substr(0, colon), entry.major) ||
            !ParseNumber(device.substr(colon + 1), entry.minor)) {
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
