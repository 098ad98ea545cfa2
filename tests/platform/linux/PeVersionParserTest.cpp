/*
 * Tests the reader of version resources in Windows program files, using files and version blocks
 * built by pe_builder. ReaderOf turns a byte string into the offset-and-size reader that
 * ReadPeVersionResource takes, so the whole-file tests go through the header walk, while
 * ParseVersionInfo tests take the version block alone. The cases cover both optional header
 * widths, a block without its fixed part, every possible truncation, single-field corruptions of
 * headers and resource tables, and a child entry whose length overruns its parent.
 */
#include "platform/linux/parsers/PeVersionParser.h"

#include <gtest/gtest.h>

#include <string>

#include "PeBuilder.h"

namespace {

// The reader gives back exactly size bytes at offset, or nothing. The check is written as a
// subtraction so that a huge offset plus size cannot wrap: with 10 bytes, offset 8 and size 4, 10
// - 8 = 2 < 4, so it returns nullopt. The lambda holds file by reference, so the string must
// outlive every call made through the reader.
FileBytesReader ReaderOf(const std::string& file) {
    return [&file](std::uint64_t offset, std::uint32_t size) -> std::optional<std::string> {
        if (offset > file.size() || file.size() - offset < size) {
            return std::nullopt;
        }
        return file.substr(offset, size);
    };
}

TEST(PeVersionParser, ReadsTranslationsStringsAndFixedBlockOfBothHeaderWidths) {
    // Each pass builds the same description with the other header width, so every expectation
    // below must hold for both.
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "PE32+" : "PE32");
        std::string file =
            pe_builder::ProgramFile(pe_builder::VersionInfo(pe_builder::RestoraService()), wide);
        std::optional<VersionResource> resource = ReadPeVersionResource(ReaderOf(file));
        ASSERT_TRUE(resource);
        EXPECT_EQ(resource->translations, (std::vector<std::uint32_t>{0x040704B0, 0x040904B0}));
        EXPECT_EQ(QueryVersionString(*resource, 0x040904B0, u"ProductVersion"),
                  u"7.0.1.2345 (release)");
        EXPECT_EQ(QueryVersionString(*resource, 0x040904B0, u"CompanyName"), u"Veltrona");
        // The same key holds different text in the two translations, so the lookup must pick the
        // string table by translation and not by key alone.
        EXPECT_EQ(QueryVersionString(*resource, 0x040704B0, u"ProductVersion"), u"7,0,1,2345");
        ASSERT_TRUE(resource->fixed);
        EXPECT_EQ(resource->fixed->productVersionMS, 0x00070000u);
        // The fixed block packs the version in 16-bit halves: 0x00070000 is 7 and 0, and
        // 0x00010929 is 1 and 0x929 = 2345, the same numbers the string tables show.
        EXPECT_EQ(resource->fixed->productVersionLS, 0x00010929u);
    }
}

TEST(PeVersionParser, AVersionBlockWithoutFixedPartHasNone) {
    pe_builder::Description description = pe_builder::RestoraService();
    description.fixed = false;
    // ParseVersionInfo takes the version block itself, with no program file around it.
    std::optional<VersionResource> resource =
        ParseVersionInfo(pe_builder::VersionInfo(description));
    ASSERT_TRUE(resource);
    EXPECT_FALSE(resource->fixed);
    // The translations are still read when the fixed part is missing.
    EXPECT_EQ(resource->translations.size(), 2u);
}

// However a file is cut short, nothing past its end is read and no resource comes back.
TEST(PeVersionParser, ATruncatedFileHasNoResource) {
    std::string file =
        pe_builder::ProgramFile(pe_builder::VersionInfo(pe_builder::RestoraService()));
    // Every prefix from empty to one byte short is tried, so any read the parser needs past the
    // cut fails through ReaderOf and must end the parse with no resource.
    for (std::size_t length = 0; length < file.size(); ++length) {
        std::string cut = file.substr(0, length);
        EXPECT_FALSE(ReadPeVersionResource(ReaderOf(cut))) << "cut at " << length;
    }
}

TEST(PeVersionParser, MalformedHeadersAndBlocksGiveNoResource) {
    const std::string good =
        pe_builder::ProgramFile(pe_builder::VersionInfo(pe_builder::RestoraService()));
    // Each case overwrites one little-endian word or dword at a byte offset in a copy of the good
    // file. The offsets assume the builder's layout, with the PE signature at 0x80 and the
    // resource directory at 0x200.
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        bool dword;
    } cases[] = {
        {"no MZ", 0, 0x5A4E, false},
        {"PE header beyond any file", 0x3C, 0x7FFFFFFF, true},
        {"PE header inside the DOS header", 0x3C, 0x10, true},
        {"no PE signature", 0x80, 0x00004550 ^ 1, true},
        {"no sections", 0x80 + 6, 0, false},
        {"thousands of sections", 0x80 + 6, 5000, false},
        {"unknown optional header", 0x80 + 24, 0x107, false},
        {"no resource directory", 0x80 + 24 + 108, 2, true},
        {"resource directory outside the section", 0x80 + 24 + 112 + 16, 0x9000, true},
        {"resource directory claims 64 MiB", 0x80 + 24 + 112 + 20, 64u << 20, true},
        {"no version type", 0x200 + 16, 24, true},
        {"type entry is no directory", 0x200 + 20, 0x18, true},
        {"name directory points outside", 0x200 + 0x18 + 20, 0x80000000 | 0xFFFF0, true},
        {"data entry beyond the section", 0x200 + 0x48, 0x1000 + 0x8000, true},
        {"block length beyond the block", 0x200 + 0x58, 0xFFFF, false},
        {"block key misspelt", 0x200 + 0x58 + 6, u'W', false},
    };
    // The untouched file must parse, so each failure below comes from its single patch.
    ASSERT_TRUE(ReadPeVersionResource(ReaderOf(good)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case patches a fresh copy, so patches never pile up.
        std::string file = good;
        if (c.dword) {
            pe_builder::PutDword(file, c.at, c.value);
        } else {
            pe_builder::PutWord(file, c.at, static_cast<std::uint16_t>(c.value));
        }
        EXPECT_FALSE(ReadPeVersionResource(ReaderOf(file)));
    }
}

// A child whose length runs past its parent ends the parent's children there: what came
// before it is kept.
TEST(PeVersionParser, AChildLongerThanItsParentEndsTheList) {
    std::string block = pe_builder::VersionInfo(pe_builder::RestoraService());
    // The first String of the second table ("CompanyName") claims more than its table holds.
    std::size_t at = block.find(pe_builder::Utf16(u"CompanyName")) - 6;
    // A String entry starts with three 16-bit words (length, value length, type) before its key,
    // so 6 bytes before the key is its length word; 0x7FFF runs past the table.
    pe_builder::PutWord(block, at, 0x7FFF);
    std::optional<VersionResource> resource = ParseVersionInfo(block);
    ASSERT_TRUE(resource);
    // Both strings of that table are gone: CompanyName because it overruns, and ProductVersion
    // because it comes after it.
    EXPECT_FALSE(QueryVersionString(*resource, 0x040904B0, u"CompanyName"));
    EXPECT_FALSE(QueryVersionString(*resource, 0x040904B0, u"ProductVersion"));
    // The other translation's table and the translation list are untouched.
    EXPECT_EQ(QueryVersionString(*resource, 0x040704B0, u"ProductVersion"), u"7,0,1,2345");
    EXPECT_EQ(resource->translations.size(), 2u);
}

}  // namespace
