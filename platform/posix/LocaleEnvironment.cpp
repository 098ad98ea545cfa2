#include "platform/locale/Locale.h"

#include "base/Environment.h"

// The part that reads the process environment.
namespace locale_facts {

Language UserDefaultLanguage() {
    try {
        // The same order the C library uses to pick the language of messages; an empty variable
        // counts as unset.
        for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            if (std::string value = EnvironmentValue(variable); !value.empty()) {
                return LanguageFromPosixName(value);
            }
        }
        return Language{};
    } catch (...) {
        return Language{};
    }
}

}  // namespace locale_facts
