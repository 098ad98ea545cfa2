/*
 * Checks that ParseSmbiosTable splits raw bytes into structures and that their accessors read
 * little-endian fields and numbered strings by offset from the structure's start. It also checks
 * that ParseSmbiosEntryPoint reads the version from both entry point forms. Records come from
 * SmbiosRecord, so offset 4 is the first body byte.
 */
#include "platform/linux/parsers/SmbiosParser.h"

#include <gtest/gtest.h>

#include "tests/platform/linux/SmbiosBytes.h"

namespace {

TEST(SmbiosParser, SplitsTheTableIntoStructures) {
    // String numbers 1 and 2 sit at offsets 4 and 5, the word 0xE800 at 6 and 7, and string number
    // 3 at 8, so the formatted area is 4 + 5 = 9 bytes; string 3 is all blanks.
    std::string table = SmbiosRecord(0, 0x0000, U8(1) + U8(2) + U16(0xE800) + U8(3),
                                     {"American Megatrends Inc.", "  F4  ", "  "}) +
                        SmbiosRecord(17, 0x0011, U16(0x1000) + U32(0x12345678)) +
                        SmbiosEndRecord(0x007F) + SmbiosRecord(1, 0x0001, U8(1), {"after the end"});
    std::vector<SmbiosStructure> structures = ParseSmbiosTable(table);
    ASSERT_EQ(structures.size(), 3u);  // nothing after the end-of-table structure

    const SmbiosStructure& bios = structures[0];
    EXPECT_EQ(bios.type, 0);
    EXPECT_EQ(bios.handle, 0x0000);
    EXPECT_EQ(bios.formatted.size(), 9u);
    EXPECT_EQ(bios.String(4), "American Megatrends Inc.");
    EXPECT_EQ(bios.String(5), "F4");          // blanks trimmed
    EXPECT_EQ(bios.Word(6), 0xE800);          // little-endian
    EXPECT_EQ(bios.String(8), std::nullopt);  // a blank string
    EXPECT_EQ(bios.String(9), std::nullopt);  // past the formatted area

    const SmbiosStructure& memory = structures[1];
    EXPECT_EQ(memory.type, 17);
    EXPECT_EQ(memory.handle, 0x0011);
    EXPECT_TRUE(memory.strings.empty());
    EXPECT_EQ(memory.Word(4), 0x1000);
    EXPECT_EQ(memory.Dword(6), 0x12345678u);
    // Offsets 6 to 9 hold 0x12345678 low byte first, so offset 9, the last byte of the 10-byte
    // area, is 0x12.
    EXPECT_EQ(memory.Byte(9), 0x12);
    EXPECT_EQ(memory.Dword(7), std::nullopt);   // would run past the end
    EXPECT_EQ(memory.String(4), std::nullopt);  // string number 0 is "no string"

    EXPECT_EQ(structures[2].type, 127);
}

TEST(SmbiosParser, FieldsReadEveryWidth) {
    SmbiosStructure structure;
    // The qword sits at offset 4 of a 12-byte area; narrower reads further in give its upper
    // parts, since bytes 8 to 11 hold 0x01234567, and any read ending past offset 11 gives
    // nothing.
    structure.formatted = std::string("\x00\x0C\x00\x00", 4) + U64(0x0123456789ABCDEFull);
    EXPECT_EQ(structure.Qword(4), 0x0123456789ABCDEFull);
    EXPECT_EQ(structure.Dword(8), 0x01234567u);
    EXPECT_EQ(structure.Word(10), 0x0123);
    EXPECT_EQ(structure.Byte(11), 0x01);
    EXPECT_EQ(structure.Qword(5), std::nullopt);
    EXPECT_EQ(structure.Byte(12), std::nullopt);
}

TEST(SmbiosParser, StringNumbersBeyondTheSetAreNone) {
    std::vector<SmbiosStructure> structures =
        ParseSmbiosTable(SmbiosRecord(2, 2, U8(1) + U8(2) + U8(3), {"Board", "Product"}));
    ASSERT_EQ(structures.size(), 1u);
    EXPECT_EQ(structures[0].String(4), "Board");
    EXPECT_EQ(structures[0].String(5), "Product");
    EXPECT_EQ(structures[0].String(6), std::nullopt);
}

TEST(SmbiosParser, StopsAtBrokenStructures) {
    std::string good = SmbiosRecord(1, 1, U8(1), {"Vendor"});
    // Each damaged structure follows a good one or stands alone; parsing must keep what precedes
    // the damage and drop the rest, so a length byte of 2, below the 4-byte header, yields
    // nothing.
    const struct {
        const char* what;
        std::string table;
        std::size_t structures;
    } cases[] = {
        {"empty", "", 0},
        {"header cut off", good + std::string("\x11\x20", 2), 1},
        {"formatted area cut off",
         good + SmbiosRecord(17, 2, std::string(30, '\x01')).substr(0, 20), 1},
        {"string set without its end", good + U8(2) + U8(5) + U16(3) + U8(1) + "Board", 1},
        {"length below the header's", std::string("\x01\x02\x00\x00\x00\x00", 6), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseSmbiosTable(c.table).size(), c.structures) << c.what;
    }
}

// In these bytes, major and minor sit at offsets 6 and 7 after '_SM_' and at 7 and 8 after
// '_SM3_', so the 8-byte cut-off entry lacks its minor byte.
TEST(SmbiosParser, ReadsTheVersionOfBothEntryPoints) {
    const struct {
        const char* what;
        std::string entryPoint;
        std::optional<std::pair<int, int>> version;
    } cases[] = {
        {"32-bit", std::string("_SM_\x1F\x1F\x02\x08", 8) + std::string(23, '\0'), std::pair(2, 8)},
        {"64-bit", std::string("_SM3_\x00\x18\x03\x03", 9) + std::string(15, '\0'),
         std::pair(3, 3)},
        {"cut off", std::string("_SM3_\x00\x18\x03", 8), std::nullopt},
        {"legacy DMI only", std::string("_DMI_\x00\x00\x00\x00", 9), std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        std::optional<SmbiosVersion> version = ParseSmbiosEntryPoint(c.entryPoint);
        ASSERT_EQ(version.has_value(), c.version.has_value()) << c.what;
        if (version) {
            EXPECT_EQ(version->major, c.version->first) << c.what;
            EXPECT_EQ(version->minor, c.version->second) << c.what;
        }
    }
}

}  // namespace
