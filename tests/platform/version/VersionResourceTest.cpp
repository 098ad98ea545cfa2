/*
 * Checks how the product version is read from a file's version resource: the lookup takes the
 * first English translation, reads that block's ProductVersion string, copies it into a text
 * buffer of a given capacity and parses up to four dot-separated numbers. OneResource returns the
 * same prepared resource for any path, and WithProductVersions builds one from a translation list
 * and per-block strings. A last test checks that only the product words of the fixed block are
 * formatted.
 */
#include "platform/version/VersionResource.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// One file's resource, or none.
class OneResource final : public VersionResources {
public:
    explicit OneResource(std::optional<VersionResource> held) : resource(std::move(held)) {}
    // Ignores the path, so every lookup in a case sees the same resource, including none.
    std::optional<VersionResource> GetFileVersionInfo(std::u16string_view) override {
        return resource;
    }

private:
    std::optional<VersionResource> resource;
};

// The translation list is given apart from the string blocks, so a case can list a translation
// with no block, or a block whose name is written in a different case.
VersionResource WithProductVersions(
    std::vector<std::uint32_t> translations,
    std::vector<std::pair<std::u16string, std::u16string>> versionByBlock) {
    VersionResource resource;
    resource.translations = std::move(translations);
    for (auto& [block, version] : versionByBlock) {
        resource.strings[block][u"ProductVersion"] = version;
    }
    return resource;
}

TEST(GetFileProductVersion, TakesTheFirstEnglishTranslationAndItsNumbers) {
    const struct {
        const char* what;
        std::optional<VersionResource> resource;
        bool found;
        std::u16string text;
        std::vector<std::uint32_t> numbers;
    } cases[] = {
        {"US English",
         WithProductVersions({0x040904B0}, {{u"040904B0", u"7.0.1.2345"}}),
         true,
         u"7.0.1.2345",
         {7, 0, 1, 2345}},
        {"block name in lower case",
         WithProductVersions({0x040904B0}, {{u"040904b0", u"7.0.1.2345"}}),
         true,
         u"7.0.1.2345",
         {7, 0, 1, 2345}},
        // German first, then British English (0x0809): the English one is read.
        {"first English after another language",
         WithProductVersions({0x040704B0, 0x080904E4},
                             {{u"040704B0", u"9.9"}, {u"080904E4", u"6.5.4.3"}}),
         true,
         u"6.5.4.3",
         {6, 5, 4, 3}},
        {"fewer than four numbers",
         WithProductVersions({0x040904B0}, {{u"040904B0", u"8.1"}}),
         true,
         u"8.1",
         {8, 1, 0, 0}},
        {"text after the numbers",
         WithProductVersions({0x040904B0}, {{u"040904B0", u"7.2 build 19 (final)"}}),
         true,
         u"7.2 build 19 ",
         {7, 2, 0, 0}},
        {"first number 0",
         WithProductVersions({0x040904B0}, {{u"040904B0", u"0.9.1"}}),
         false,
         u"0.9.1",
         {0, 9, 1, 0}},
        {"no number at all",
         WithProductVersions({0x040904B0}, {{u"040904B0", u"beta"}}),
         false,
         u"beta",
         {0, 0, 0, 0}},
        {"English translation without its string",
         WithProductVersions({0x040904B0}, {}),
         false,
         u"",
         {0, 0, 0, 0}},
        // No English translation: found, and nothing written.
        {"no English translation",
         WithProductVersions({0x040704B0}, {{u"040704B0", u"5.0"}}),
         true,
         u"untouched",
         {99, 99, 99, 99}},
        {"no resource", std::nullopt, false, u"untouched", {99, 99, 99, 99}},
    };
    // Each case starts from the text "untouched" and four 99s, so a case that expects them shows
    // the call wrote nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OneResource source(c.resource);
        std::u16string text = u"untouched";
        std::uint32_t numbers[4] = {99, 99, 99, 99};
        // The capacity 13 cuts the text, so "7.2 build 19 (final)" is stored as its first 13
        // units, "7.2 build 19 ". Parsing stops at "build", which leaves 7, 2, 0, 0. A first
        // number of 0, or no number at all, makes the call fail after the outputs are written.
        EXPECT_EQ(GetFileProductVersion(source, u"C:\\x.exe", &text, 13, &numbers[0], &numbers[1],
                                        &numbers[2], &numbers[3]),
                  c.found);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(std::vector<std::uint32_t>(numbers, numbers + 4), c.numbers);
    }
}

TEST(GetFileProductVersion, OutputsAreOptional) {
    OneResource source(WithProductVersions({0x040904B0}, {{u"040904B0", u"7.0.1.2345"}}));
    std::uint32_t major = 0;
    // Only the major number is asked for, and the call still succeeds with every other output
    // null.
    EXPECT_TRUE(GetFileProductVersion(source, u"x", nullptr, 0, &major, nullptr, nullptr, nullptr));
    EXPECT_EQ(major, 7u);
    // The first number is checked even when no output asks for it.
    OneResource zero(WithProductVersions({0x040904B0}, {{u"040904B0", u"0.1"}}));
    EXPECT_FALSE(GetFileProductVersion(zero, u"x", nullptr, 0, nullptr, nullptr, nullptr, nullptr));
}

TEST(GetFileFixedVersion, FormatsTheWordsOfTheProductVersion) {
    VersionResource resource;
    // Only the last two words show in the result, each split into its high word and then its low
    // word: 0xFFFF0000 gives 65535.0 and 0x0001FFFF gives 1.65535. The first two words do not
    // appear.
    resource.fixed = FixedFileVersion{0x00010002, 0x00030004, 0xFFFF0000, 0x0001FFFF};
    OneResource source(resource);
    EXPECT_EQ(GetFileFixedVersion(source, u"x"), u"65535.0.1.65535");
    // A resource without a fixed block and no resource at all both leave the result empty.
    OneResource noFixed(VersionResource{});
    EXPECT_FALSE(GetFileFixedVersion(noFixed, u"x"));
    OneResource none(std::nullopt);
    EXPECT_FALSE(GetFileFixedVersion(none, u"x"));
}

}  // namespace
