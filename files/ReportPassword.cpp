#include "files/ReportPassword.h"

#include "platform/settings/Settings.h"

std::optional<std::string> ReportPasswordBytes() {
    std::optional<std::string> password = settings::ReadSetting("ReportPassword");
    if (!password || password->empty()) {
        return std::nullopt;
    }
    // Files have always been keyed with the terminator hashed too.
    password->push_back('\0');
    return password;
}
