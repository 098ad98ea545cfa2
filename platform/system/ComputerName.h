#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace system_facts {

// The computer's fully qualified DNS name: the host name when it is already qualified, else the
// resolver's canonical name for it. A resolver that does not answer within a moment is not
// waited for; the host name stands then. Nothing when the host name cannot be read.
std::optional<std::u16string> ComputerDnsName();

// The name to report, from the host name and the resolver's canonical name (empty: none).
std::string ChooseDnsName(std::string_view hostName, std::string_view canonicalName);

}  // namespace system_facts
