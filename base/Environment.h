#pragma once

#include <string>

// The value of the environment variable `name`; empty when it is not set.
std::string EnvironmentValue(const char* name);
