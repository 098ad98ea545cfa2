/*
 * Checks that ParseKeyValueLines turns KEY=value text into a map read with contains and at,
 * covering quoting, line ends, repeated keys and lines that must be skipped.
 */
#include "platform/linux/parsers/KeyValueParser.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyValueParser, ReadsPairsAndDropsQuotes) {
    // The later USER line replaces the earlier one, and the carriage return before a line end is
    // cut off. Quotes are dropped only when a matching pair wraps the value, so HALF keeps its
    // lone opening quote.
    auto values = ParseKeyValueLines(
        "# This is private data. Do not parse.\n"
        "UID=1000\n"
        "USER=alice\n"
        "ACTIVE=1\r\n"
        "NAME=\"Debian GNU/Linux\"\n"
        "ID_LIKE='debian'\n"
        "HALF=\"open\n"
        "EMPTY=\n"
        "=novalue\n"
        "no equals sign\n"
        "USER=bob");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"UID", "1000"},       {"USER", "bob"},    {"ACTIVE", "1"}, {"NAME", "Debian GNU/Linux"},
        {"ID_LIKE", "debian"}, {"HALF", "\"open"}, {"EMPTY", ""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(values.contains(c.key)) << c.key;
        EXPECT_EQ(values.at(c.key), c.value) << c.key;
    }
    // Comments, lines without '=' and lines without a key give nothing.
    for (const char* absent : {"# This is private data. Do not parse.", "no equals sign", ""}) {
        EXPECT_FALSE(values.contains(absent)) << absent;
    }
}

}  // namespace
