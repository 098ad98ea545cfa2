/*
 * Checks that FindKrb5Relation looks up one relation name inside one bracketed section of
 * krb5.conf text, giving its value or nullopt.
 */
#include "platform/linux/parsers/Krb5ConfParser.h"

#include <gtest/gtest.h>

namespace {

// default_realm appears in two sections and twice in libdefaults, so a lookup must stop at section
// boundaries and keep the first match. kdc sits inside a braced realm block, not at the top level
// of realms, so it must not be found there.
constexpr const char* kKrb5Conf =
    "# Kerberos of the office\n"
    "[logging]\n"
    "  default_realm = NOT.THIS\n"
    "[libdefaults]\n"
    "\tdns_lookup_realm = false\n"
    "\tdefault_realm = CORP.EXAMPLE.COM\n"
    "\tdefault_realm = SECOND.EXAMPLE.COM\n"
    "[realms]\n"
    "  CORP.EXAMPLE.COM = {\n"
    "    kdc = dc1.corp.example.com\n"
    "    admin_server = dc1.corp.example.com\n"
    "  }\n"
    "[domain_realm]\n"
    "  ; a comment\n"
    "  .corp.example.com = CORP.EXAMPLE.COM\n";

TEST(Krb5ConfParser, FindsRelationsOfOneSection) {
    const struct {
        const char* section;
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"libdefaults", "default_realm", "CORP.EXAMPLE.COM"},  // the first one counts
        {"libdefaults", "dns_lookup_realm", "false"},
        {"logging", "default_realm", "NOT.THIS"},
        {"realms", "kdc", std::nullopt},  // inside a subsection
        {"domain_realm", ".corp.example.com", "CORP.EXAMPLE.COM"},
        {"libdefaults", "ticket_lifetime", std::nullopt},
        {"LIBDEFAULTS", "default_realm", std::nullopt},  // names are case-sensitive
    };
    // Each case is looked up in the same text; the section and name in the failure message tell
    // which one failed.
    for (const auto& c : cases) {
        EXPECT_EQ(FindKrb5Relation(kKrb5Conf, c.section, c.name), c.value)
            << c.section << "/" << c.name;
    }
}

TEST(Krb5ConfParser, NothingInAnEmptyFile) {
    // Empty text has no sections, so every lookup gives nullopt.
    EXPECT_EQ(FindKrb5Relation("", "libdefaults", "default_realm"), std::nullopt);
}

}  // namespace
