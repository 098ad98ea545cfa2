/*
 * Small readers for single-value kernel files, plus path helpers for sysfs links. Each reader
 * returns none instead of failing when the file is unreadable or blank, or when its value is out
 * of range.
 */
#include "platform/linux/wmi/SysfsValues.h"

#include <limits>
#include <vector>

#include "base/NumberText.h"
#include "base/TextTrim.h"

namespace linux_wmi {

std::optional<std::string> ReadTrimmed(const SystemFiles& files, std::string_view path) {
    std::optional<std::string> text = files.ReadText(path);
    if (!text) {
        return std::nullopt;
    }
    std::string_view trimmed = TrimBlanks(*text);
    if (trimmed.empty()) {
        return std::nullopt;
    }
    return std::string(trimmed);
}

std::optional<std::uint64_t> ReadDecimal(const SystemFiles& files, std::string_view path) {
    std::optional<std::string> line = files.ReadLine(path);
    if (!line) {
        return std::nullopt;
    }
    // Only the first line is parsed, after blanks are trimmed from it.
    return ParseNumber<std::uint64_t>(TrimBlanks(*line));
}

std::optional<std::uint32_t> ReadDecimal32(const SystemFiles& files, std::string_view path) {
    std::optional<std::uint64_t> value = ReadDecimal(files, path);
    // A value above 4294967295 gives none instead of wrapping in the cast.
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::string> FollowLink(const SystemFiles& files, std::string_view path) {
    std::optional<std::string> target = files.ReadLink(path);
    if (!target) {
        return std::nullopt;
    }
    // A relative target is joined to the link's own folder: "../devices/x" read at
    // "/sys/block/vda" becomes "/sys/block/../devices/x".
    std::string joined = target->starts_with('/')
                             ? *target
                             : std::string(path.substr(0, path.rfind('/') + 1)) + *target;
    std::vector<std::string_view> parts;
    std::string_view rest = joined;
    // Collapses the path by its text alone. Empty and "." parts are dropped, and ".." removes the
    // previous part or is ignored at the root, so "/sys/block/../devices/x" becomes
    // "/sys/devices/x".
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::string normal;
    for (std::string_view part : parts) {
        normal += '/';
        normal += part;
    }
    // When every part cancels out, the result is the root.
    return normal.empty() ? std::string("/") : normal;
}

bool HasPathPart(std::string_view path, std::string_view prefix) {
    std::size_t at = 0;
    while ((at = path.find(prefix, at)) != std::string_view::npos) {
        // A match counts only where a part starts and when it is followed by the end, a slash or a
        // digit. So "usb" matches in "/x/usb2/y" but not in "/x/usbhub/y", and a match at position
        // 0 never counts. After a failed match the search resumes past it.
        bool startsPart = at > 0 && path[at - 1] == '/';
        std::size_t after = at + prefix.size();
        bool endsWell = after == path.size() || path[after] == '/' ||
                        (path[after] >= '0' && path[after] <= '9');
        if (startsPart && endsWell) {
            return true;
        }
        at = after;
    }
    return false;
}

std::string LastPart(std::string_view path) {
    std::size_t slash = path.rfind('/');
    // With no slash the whole path is returned, and a trailing slash gives an empty string.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace linux_wmi
