#include "base/FileAccess.h"
#include "platform/locale/Locale.h"

// The system's language, from the files Linux distributions keep it in.
namespace locale_facts {
namespace {

// A locale file holds a few assignments; anything larger is not one.
constexpr std::uintmax_t kLocaleFileLimit = 64u << 10;

// The whole of a small text file; nothing when it cannot be read.
std::optional<std::string> ReadFile(const char* path) {
    std::error_code error;
    return file_access::ReadFileBounded(path, kLocaleFileLimit, error);
}

}  // namespace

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
