/*
 * Reads an environment variable; an unset variable gives an empty string.
 */
#include "base/Environment.h"

#include <cstdlib>

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}
