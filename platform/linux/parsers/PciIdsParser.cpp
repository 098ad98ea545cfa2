#include "platform/linux/parsers/PciIdsParser.h"

#include <string.h>

#include <cstdio>

#include "base/NumberText.h"
#include "base/TextSplit.h"

namespace {

// Where the first line that begins with `prefix` starts; npos if none.
std::size_t FindLineStarting(std::string_view text, std::string_view prefix) {
    if (text.starts_with(prefix)) {
        return 0;
    }
    // memmem is much quicker than a character-by-character search over the megabyte of text.
    std::string needle(1, '\n');
    needle.append(prefix);
    if (text.size() < needle.size()) {
        return std::string_view::npos;  // also keeps an empty text's null pointer out of memmem
    }
    const void* found = memmem(text.data(), text.size(), needle.data(), needle.size());
    if (!found) {
        return std::string_view::npos;
    }
    return static_cast<std::size_t>(static_cast<const char*>(found) - text.data()) + 1;
}

// The lines below an entry ("\t..." children, with comments between) and the name of the child
// whose line begins with `childPrefix`.
std::optional<std::string> FindChild(std::string_view text, std::size_t parentLine,
                                     std::string_view childPrefix) {
    std::size_t at = text.find('\n', parentLine);
    while (at != std::string_view::npos) {
        ++at;
        std::string_view line = LineAt(text, at);
        if (line.starts_with(childPrefix)) {
            return std::string(line.substr(childPrefix.size()));
        }
        bool belongs = line.starts_with('\t') || line.starts_with('#') || line.empty();
        if (!belongs) {
            return std::nullopt;
        }
        at = text.find('\n', at);
    }
    return std::nullopt;
}

std::string Hex(const char* format, unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::optional<std::string> NameAfter(std::string_view text, std::size_t line,
                                     std::string_view prefix) {
    if (line == std::string_view::npos) {
        return std::nullopt;
    }
    return std::string(LineAt(text, line).substr(prefix.size()));
}

// The number of `digits` hexadecimal digits at the start of `text` followed by two blanks, as
// every entry line of the database begins; none for any other line.
std::optional<std::uint16_t> EntryNumber(std::string_view text, std::size_t digits) {
    if (text.size() < digits + 2 || text.substr(digits, 2) != "  ") {
        return std::nullopt;
    }
    return ParseNumber<std::uint16_t>(text.substr(0, digits), 16);
}

}  // namespace

void PciIdsFilter::AddLine(std::string_view line) {
    auto keep = [this](std::string_view text) {
        kept.append(text);
        kept.push_back('\n');
    };
    if (line.starts_with("\t\t") || line.starts_with('#') || line.empty()) {
        return;  // subsystems, programming interfaces and comments are never asked for
    }
    if (line.starts_with('\t')) {
        // Most child lines belong to vendors the machine does not have: passed over unread.
        if (!parentKept) {
            return;
        }
        std::optional<std::uint16_t> child =
            EntryNumber(line.substr(1), section == Section::Class ? 2 : 4);
        if (!child) {
            return;
        }
        bool wantedChild =
            section == Section::Class
                ? wanted.subclasses.contains(static_cast<std::uint16_t>(parent << 8 | *child))
                : wanted.devices.contains(static_cast<std::uint32_t>(parent) << 16 | *child);
        if (wantedChild) {
            keep(line);
        }
        return;
    }
    section = Section::None;
    parentKept = false;
    if (line.starts_with("C ")) {
        if (std::optional<std::uint16_t> classCode = EntryNumber(line.substr(2), 2)) {
            section = Section::Class;
            parent = *classCode;
            parentKept = wanted.classes.contains(static_cast<std::uint8_t>(*classCode));
        }
    } else if (std::optional<std::uint16_t> vendor = EntryNumber(line, 4)) {
        section = Section::Vendor;
        parent = *vendor;
        parentKept = wanted.vendors.contains(*vendor);
    }
    if (parentKept) {
        keep(line);
    }
}

std::optional<std::string> FindPciVendorName(std::string_view database, std::uint16_t vendor) {
    std::string prefix = Hex("%04x  ", vendor);
    return NameAfter(database, FindLineStarting(database, prefix), prefix);
}

std::optional<std::string> FindPciDeviceName(std::string_view database, std::uint16_t vendor,
                                             std::uint16_t device) {
    std::size_t vendorLine = FindLineStarting(database, Hex("%04x  ", vendor));
    if (vendorLine == std::string_view::npos) {
        return std::nullopt;
    }
    return FindChild(database, vendorLine, Hex("\t%04x  ", device));
}

std::optional<std::string> FindPciSubclassName(std::string_view database, std::uint8_t classCode,
                                               std::uint8_t subclass) {
    std::size_t classLine = FindLineStarting(database, Hex("C %02x  ", classCode));
    if (classLine == std::string_view::npos) {
        return std::nullopt;
    }
    return FindChild(database, classLine, Hex("\t%02x  ", subclass));
}
