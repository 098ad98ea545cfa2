#include "platform/locale/Locale.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

// The parts that read the process environment and the system's locale files.
namespace locale_facts {
namespace {

// The whole of a small text file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad()) {
        return std::nullopt;
    }
    return std::move(text).str();
}

}  // namespace

Language UserDefaultLanguage() {
    try {
        // The same order the C library uses to pick the language of messages; an empty variable
        // counts as unset.
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0') {
                return LanguageFromPosixName(value);
            }
        }
        return Language{};
    } catch (...) {
        return Language{};
    }
}

Language SystemDefaultLanguage() {
    try {
        // Debian keeps the system locale in the first file, systemd-based systems in the second.
        for (const char* path : {"/etc/default/locale", "/etc/locale.conf"}) {
            if (const auto text = ReadFile(path)) {
                if (const auto name = LocaleNameFromConfig(*text)) {
                    return LanguageFromPosixName(*name);
                }
            }
        }
        return UserDefaultLanguage();
    } catch (...) {
        return Language{};
    }
}

}  // namespace locale_facts
