/*
 * Saves each variable's value, or the fact that it was absent, before every Set or Unset, and the
 * destructor writes those saved states back, newest first.
 */
#include "tests/support/ScopedVariables.h"

#include <cstdlib>

#include "tests/support/TestSystem.h"

ScopedVariables::~ScopedVariables() {
    // Backwards, so a variable changed twice ends as it was before the first change.
    for (auto entry = saved.rbegin(); entry != saved.rend(); ++entry) {
        test_system::SetVariable(entry->first, entry->second);
    }
}

void ScopedVariables::Set(const std::string& name, const std::string& value) {
    Remember(name);
    test_system::SetVariable(name, value);
}

void ScopedVariables::Unset(const std::string& name) {
    Remember(name);
    test_system::SetVariable(name, std::nullopt);
}

void ScopedVariables::Remember(const std::string& name) {
    // A null from getenv means the variable was absent; it is saved as nullopt, so the destructor
    // removes it again.
    const char* value = std::getenv(name.c_str());
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
}
