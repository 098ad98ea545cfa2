/*
 * Finds the login a .netrc text gives a host, and tells whether the file's permissions allow its
 * use. NetrcLoginInFile reads at most kNetrcLimit bytes and passes the text to NetrcLogin.
 * NetrcLogin pulls words from NetrcWords and tracks which entry the keywords that follow belong
 * to. Password and account values are read and dropped, and macro bodies are skipped.
 */
#include "platform/curl/Netrc.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "base/Environment.h"
#include "base/FileAccess.h"
#include "base/TextCompare.h"

namespace {

// A .netrc holds a few lines per server; anything larger is not one.
constexpr std::uintmax_t kNetrcLimit = 1u << 20;

// Reads the words of a .netrc text: blank-separated, or in double quotes with backslash
// escapes. A "macdef" runs to the next empty line and is skipped whole.
class NetrcWords {
public:
    explicit NetrcWords(std::string_view netrcText) : text(netrcText) {}

    // Inside quotes a backslash makes the next character literal, so "a\"b" reads as a"b, and
    // position then steps past the closing quote; a quote that is never closed takes the rest of
    // the text.
    std::optional<std::string> Next() {
        SkipBlanks();
        if (position >= text.size()) {
            return std::nullopt;
        }
        std::string word;
        if (text[position] == '"') {
            for (++position; position < text.size() && text[position] != '"'; ++position) {
                if (text[position] == '\\' && position + 1 < text.size()) {
                    ++position;
                }
                word += text[position];
            }
            ++position;
        } else {
            while (position < text.size() && !IsBlank(text[position])) {
                word += text[position++];
            }
        }
        return word;
    }

    // Used after the macro's name: jumps past the first empty line, or to the end of the text when
    // there is none, so no word of the macro body is taken for a keyword.
    void SkipMacro() {
        std::size_t end = text.find("\n\n", position);
        position = end == std::string_view::npos ? text.size() : end + 2;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    void SkipBlanks() {
        while (position < text.size() && IsBlank(text[position])) {
            ++position;
        }
    }

    std::string_view text;
    std::size_t position = 0;
};

// Host names compare without regard to ASCII case, as libcurl compares them.
bool SameHost(std::string_view a, std::string_view b) {
    return EqualsIgnoringAsciiCase(a, b);
}

}  // namespace

std::string NetrcPath() {
    std::string home = EnvironmentValue("HOME");
    return home.empty() ? std::string() : file_access::JoinPath(home, ".netrc");
}

// Only ENOENT means there is no file, which is no problem. Any group or other read or write bit
// refuses the file: mode 0640 is refused, while 0600 passes.
std::optional<std::string> NetrcProblem(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        return "cannot check " + path + ": " + std::strerror(errno);
    }
    if ((info.st_mode & (S_IRGRP | S_IWGRP | S_IROTH | S_IWOTH)) != 0) {
        return path +
               " can be read or changed by other users, so its passwords are not used; "
               "make it private with: chmod 600 " +
               path;
    }
    return std::nullopt;
}

std::optional<std::string> NetrcLogin(std::string_view text, std::string_view host) {
    enum class Entry { None, Ours, Other, Default };
    NetrcWords words(text);
    Entry entry = Entry::None;
    std::optional<std::string> ours;
    std::optional<std::string> fallback;
    while (std::optional<std::string> word = words.Next()) {
        if (*word == "machine") {
            // The matching entry ends at the next machine or default keyword, so only the first
            // entry for the host is ever read.
            if (entry == Entry::Ours) {
                break;
            }
            std::optional<std::string> name = words.Next();
            entry = name && SameHost(*name, host) ? Entry::Ours : Entry::Other;
            if (entry == Entry::Ours) {
                ours = "";
            }
        } else if (*word == "default") {
            if (entry == Entry::Ours) {
                break;
            }
            // Only the first default entry counts.
            entry = fallback ? Entry::Other : Entry::Default;
            if (!fallback) {
                fallback = "";
            }
        } else if (*word == "login") {
            std::optional<std::string> login = words.Next();
            if (entry == Entry::Ours) {
                ours = login.value_or("");
            } else if (entry == Entry::Default) {
                fallback = login.value_or("");
            }
        } else if (*word == "password" || *word == "account") {
            // The value is consumed so that a password spelled like a keyword, such as login, is
            // not read as one.
            words.Next();
        } else if (*word == "macdef") {
            words.Next();
            words.SkipMacro();
        }
    }
    // A matching entry wins even without a login: "default login a machine h" gives "" for host H,
    // not "a".
    return ours ? ours : fallback;
}

std::optional<std::string> NetrcLoginInFile(const std::string& path, std::string_view host) {
    std::error_code error;
    std::optional<std::string> text = file_access::ReadFileBounded(path, kNetrcLimit, error);
    if (!text) {
        return std::nullopt;
    }
    return NetrcLogin(*text, host);
}
