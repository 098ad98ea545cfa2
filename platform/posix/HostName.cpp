#include "platform/posix/HostName.h"

#include <limits.h>
#include <unistd.h>

namespace system_facts {

std::optional<std::string> HostName() {
    // A name of the longest length allowed may come without its terminating NUL.
    char host[HOST_NAME_MAX + 2] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') {
        return std::nullopt;
    }
    return std::string(host);
}

}  // namespace system_facts
