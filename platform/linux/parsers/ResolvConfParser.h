#pragma once

#include <string>
#include <string_view>
#include <vector>

// What /etc/resolv.conf tells the resolver: its name servers in order, and the domains short
// names are searched in, from the last "search" or "domain" line (the resolver lets the last
// one win).
struct ResolverSettings {
    std::vector<std::string> nameServers;
    std::vector<std::string> searchDomains;
};

ResolverSettings ParseResolvConf(std::string_view text);
