/*
 * Checks ParseEdid on blocks made by BuildEdid: what it reads from a good block, which inputs it
 * refuses, and that it still reads a block whose checksum is wrong.
 */
#include "platform/linux/parsers/EdidParser.h"

#include <gtest/gtest.h>

#include "tests/platform/linux/EdidBytes.h"

namespace {

TEST(EdidParser, ReadsIdentityNameAndPreferredMode) {
    // One case fills all 13 name bytes, so no newline ends the name. Width 0 puts no timing first,
    // so there is no preferred size. Another adds 128 bytes after the base block, which must not
    // stop the read.
    const struct {
        const char* what;
        std::string edid;
        std::string manufacturer;
        std::uint16_t product;
        std::optional<std::string> name;
        std::optional<std::uint32_t> width;
        std::optional<std::uint32_t> height;
    } cases[] = {
        {"full", BuildEdid("GSM", 0x5B09, "LG ULTRAGEAR"), "GSM", 0x5B09, "LG ULTRAGEAR", 1920,
         1080},
        {"13-character name", BuildEdid("DEL", 0xA0EC, "DELL U2720QXY"), "DEL", 0xA0EC,
         "DELL U2720QXY", 1920, 1080},
        {"no name", BuildEdid("AUO", 0x243D, std::nullopt, 3840, 2160), "AUO", 0x243D, std::nullopt,
         3840, 2160},
        {"no timing first", BuildEdid("ZZZ", 0x0001, "X", 0), "ZZZ", 0x0001, "X", std::nullopt,
         std::nullopt},
        {"with an extension block", BuildEdid("SAM", 0x7137, "S27R35x") + std::string(128, '\x02'),
         "SAM", 0x7137, "S27R35x", 1920, 1080},
    };
    for (const auto& c : cases) {
        std::optional<EdidInfo> info = ParseEdid(c.edid);
        ASSERT_TRUE(info.has_value()) << c.what;
        EXPECT_EQ(info->manufacturerId, c.manufacturer) << c.what;
        EXPECT_EQ(info->productCode, c.product) << c.what;
        EXPECT_EQ(info->monitorName, c.name) << c.what;
        EXPECT_EQ(info->preferredWidth, c.width) << c.what;
        EXPECT_EQ(info->preferredHeight, c.height) << c.what;
    }
}

TEST(EdidParser, RefusesWhatIsNoEdid) {
    std::string good = BuildEdid("GSM", 0x5B09, "LG");
    // Each bad input differs from a good block in one spot only, so its refusal comes from that
    // spot.
    std::string badHeader = good;
    badHeader[1] = '\x00';
    std::string badMaker = good;  // letter 0 is not a letter
    badMaker[8] = '\x00';
    badMaker[9] = '\x21';
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty (a disconnected connector)", ""},
        {"cut off", good.substr(0, 127)},
        {"wrong header", badHeader},
        {"maker code outside A-Z", badMaker},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseEdid(c.bytes).has_value()) << c.what;
    }
}

TEST(EdidParser, AcceptsAWrongChecksum) {
    std::string edid = BuildEdid("GSM", 0x5B09, "LG");
    // Raising the last byte by one breaks the checksum without changing any field that is read.
    edid[127] = static_cast<char>(edid[127] + 1);
    std::optional<EdidInfo> info = ParseEdid(edid);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->monitorName, "LG");
}

}  // namespace
