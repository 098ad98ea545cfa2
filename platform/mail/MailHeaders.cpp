#include "platform/mail/MailHeaders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/locale/Locale.h"

namespace {

// RFC 5322 asks for lines of at most 78 characters and allows no line over 998; RFC 2047 asks
// for encoded words of at most 75 on lines of at most 76. Words of 36 bytes (48 base64
// characters) keep every line well within.
constexpr std::size_t kPreferredLineLength = 78;
constexpr std::size_t kLongestLine = 998;
constexpr std::size_t kBytesPerEncodedWord = 36;
constexpr const char* kFold = "\r\n ";

std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) {
        return 4;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xC0 && lead <= 0xDF) {
        return 2;
    }
    return 1;
}

std::string Base64(std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned value = (static_cast<unsigned char>(bytes[i]) << 16) |
                         (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                         static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(value >> 18) & 63];
        out += kAlphabet[(value >> 12) & 63];
        out += kAlphabet[(value >> 6) & 63];
        out += kAlphabet[value & 63];
    }
    if (std::size_t rest = bytes.size() - i; rest > 0) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2) {
            value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        out += kAlphabet[(value >> 18) & 63];
        out += kAlphabet[(value >> 12) & 63];
        out += rest == 2 ? kAlphabet[(value >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Encoded words, each holding whole characters, separated by folds.
std::string EncodedWords(std::string_view text) {
    std::string out;
    std::size_t start = 0;
    do {
        std::size_t end = start;
        while (end < text.size()) {
            std::size_t next = end + Utf8SequenceLength(static_cast<unsigned char>(text[end]));
            if (next - start > kBytesPerEncodedWord) {
                break;
            }
            end = next;
        }
        end = std::min(end, text.size());
        if (!out.empty()) {
            out += kFold;
        }
        out += "=?UTF-8?B?" + Base64(text.substr(start, end - start)) + "?=";
        start = end;
    } while (start < text.size());
    return out;
}

bool IsPrintableAscii(std::string_view text) {
    for (char c : text) {
        if (c < 0x20 || c > 0x7E) {
            return false;
        }
    }
    return true;
}

// Whether a reader gives `text` back unchanged when it stands as it is: readers drop blanks at
// the ends, may fold runs of blanks, and decode anything that looks like an encoded word.
bool StandsAsItIs(std::string_view text) {
    return IsPrintableAscii(text) && !text.starts_with(' ') && !text.ends_with(' ') &&
           text.find("  ") == std::string_view::npos && text.find("=?") == std::string_view::npos;
}

std::string QuotedPhrase(std::string_view name) {
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// One line of a field folded before blanks: lines of at most kPreferredLineLength where the
// blanks allow it, else as short as they allow. Each new line starts with its blank and holds
// more than blanks, so that a reader that takes the line breaks out reads the line as it was.
// Nothing when a piece without blanks leaves a line over kLongestLine.
std::optional<std::string> FoldedLine(std::string_view line) {
    std::string folded;
    std::size_t start = 0;
    while (line.size() - start > kPreferredLineLength) {
        std::size_t fold = std::string_view::npos;
        for (std::size_t i = start + 1; i + 1 < line.size() && i - start <= kLongestLine; ++i) {
            if (!IsBlank(line[i]) || IsBlank(line[i + 1])) {
                continue;
            }
            if (i - start <= kPreferredLineLength || fold == std::string_view::npos) {
                fold = i;
            }
            if (i - start >= kPreferredLineLength) {
                break;
            }
        }
        if (fold == std::string_view::npos) {
            break;
        }
        folded.append(line.substr(start, fold - start)).append("\r\n");
        start = fold;
    }
    if (line.size() - start > kLongestLine) {
        return std::nullopt;
    }
    return folded.append(line.substr(start));
}

// `field`, whose lines may already be folded, with each line folded as FoldedLine does.
std::optional<std::string> Folded(std::string_view field) {
    std::string folded;
    for (;;) {
        std::size_t end = field.find("\r\n");
        std::optional<std::string> line = FoldedLine(field.substr(0, end));
        if (!line) {
            return std::nullopt;
        }
        folded += *line;
        if (end == std::string_view::npos) {
            return folded;
        }
        folded += "\r\n";
        field.remove_prefix(end + 2);
    }
}

}  // namespace

std::string WithoutLineBreaks(std::string_view text) {
    std::string clean(text);
    for (char& c : clean) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    return clean;
}

std::string UnstructuredHeader(std::string_view name, std::string_view text) {
    std::string clean = WithoutLineBreaks(text);
    std::string header = WithoutLineBreaks(name) + ": ";
    if (StandsAsItIs(clean) && header.size() + clean.size() <= kPreferredLineLength) {
        return header + clean;
    }
    return header + EncodedWords(clean);
}

std::string MailboxHeader(std::string_view name, std::string_view displayName,
                          std::string_view address) {
    std::string header = WithoutLineBreaks(name) + ": ";
    std::string cleanName = WithoutLineBreaks(displayName);
    std::string cleanAddress = WithoutLineBreaks(address);
    if (cleanAddress.empty()) {
        cleanName = cleanName.empty() ? "undisclosed sender" : cleanName;
    } else if (cleanName.empty()) {
        std::string field = header + "<" + cleanAddress + ">";
        return Folded(field).value_or(field);
    }
    std::string mailbox = cleanAddress.empty() ? ":;" : " <" + cleanAddress + ">";
    // A quoted name is folded at its blanks; one that cannot be is encoded, as a name beyond
    // ASCII is, for encoded words can be folded between any two of them.
    if (IsPrintableAscii(cleanName)) {
        if (std::optional<std::string> folded =
                Folded(header + QuotedPhrase(cleanName) + mailbox)) {
            return *folded;
        }
    }
    // Only an address too long for any line leaves a line over the limit.
    std::string encoded = header + EncodedWords(cleanName) + mailbox;
    return Folded(encoded).value_or(encoded);
}

std::string DateHeader(std::time_t when) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const locale_facts::ZonedTime zoned = locale_facts::LocalTimeWithOffset(when);
    const std::tm& local = zoned.local;
    long offsetMinutes = zoned.offsetSeconds / 60;
    char sign = offsetMinutes < 0 ? '-' : '+';
    offsetMinutes = std::labs(offsetMinutes);
    char text[64];
    std::snprintf(text, sizeof text, "Date: %s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld",
                  kDays[local.tm_wday], local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                  local.tm_hour, local.tm_min, local.tm_sec, sign, offsetMinutes / 60,
                  offsetMinutes % 60);
    return text;
}

std::string WithCrLfLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}
