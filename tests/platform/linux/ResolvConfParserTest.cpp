/*
 * Checks, case by case, that ParseResolvConf turns resolver configuration text into an ordered
 * list of name servers and a list of search domains. Options and comments are expected to be
 * skipped, and a later search or domain line replaces an earlier one. Lines without a value, and
 * empty text, give empty lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/linux/parsers/ResolvConfParser.h"

namespace {

TEST(ResolvConfParserTest, ReadsServersAndSearchDomains) {
    using List = std::vector<std::string>;
    struct Case {
        const char* what;
        std::string_view text;
        List nameServers;
        List searchDomains;
    };
    // Text after '#' or ';' counts as a comment even inside a value, so 'x.example;y' yields only
    // x.example, and a line starting with ';' adds no server.
    const Case cases[] = {
        {"servers in order, options ignored",
         "# generated\nnameserver 192.0.2.53\noptions edns0\nnameserver 2001:db8::53\n",
         {"192.0.2.53", "2001:db8::53"},
         {}},
        {"search list",
         "search corp.example lab.example\nnameserver 10.0.0.1\n",
         {"10.0.0.1"},
         {"corp.example", "lab.example"}},
        {"the last of search and domain wins",
         "search a.example\ndomain b.example\n",
         {},
         {"b.example"}},
        {"comments after settings, blanks and tabs",
         "  nameserver\t10.0.0.2 # primary\n; nameserver 10.0.0.3\nsearch  x.example;y\n",
         {"10.0.0.2"},
         {"x.example"}},
        {"a setting without a value", "nameserver\nsearch\n", {}, {}},
        {"empty", "", {}, {}},
    };
    for (const Case& c : cases) {
        ResolverSettings settings = ParseResolvConf(c.text);
        EXPECT_EQ(settings.nameServers, c.nameServers) << c.what;
        EXPECT_EQ(settings.searchDomains, c.searchDomains) << c.what;
    }
}

}  // namespace
