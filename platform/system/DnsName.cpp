/*
 * Picks the DNS name to report, keeping the host name unless the resolver offers a better one.
 */
#include "platform/system/ComputerName.h"

namespace system_facts {

std::string ChooseDnsName(std::string_view hostName, std::string_view canonicalName) {
    // A dotted host name, or a canonical name that is empty, "localhost" or starts with
    // "localhost.", keeps the host name. For example, "pc1" with "pc1.corp.example" gives the
    // latter.
    if (hostName.find('.') != std::string_view::npos || canonicalName.empty() ||
        canonicalName == "localhost" || canonicalName.rfind("localhost.", 0) == 0) {
        return std::string(hostName);
    }
    return std::string(canonicalName);
}

}  // namespace system_facts
