#include "platform/locale/Locale.h"

#include <cstdlib>

// The part that reads the process environment.
namespace locale_facts {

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

}  // namespace locale_facts
