#pragma once

#include <optional>
#include <string>

// The password the report files' key is derived from, as hashed: the setting ReportPassword
// with its terminating NUL. Nothing when no setting file provides it.
std::optional<std::string> ReportPasswordBytes();
