#pragma once

#include <optional>
#include <string>

namespace system_facts {

// The host name as the system has it set, qualified or not; nothing when it cannot be read or
// is empty. Every reader of this machine's name starts from this one call.
std::optional<std::string> HostName();

}  // namespace system_facts
