/*
 * Checks the program's string tables and pictures. StringsOf decodes every string block of one
 * language into a map from string id to text. The tests require every language to hold the same
 * ids with the same format specifiers and line breaks, and they pin some 1033 messages. They also
 * check the icons' image sizes and the banner's pixel size.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "resources/PictureResources.h"
#include "resources/ResourceModule.h"
#include "resources/StringBlock.h"
#include "resources/StringIds.h"

namespace {

constexpr std::uint16_t kLanguages[] = {1033, 1031, 1036, 1041, 2052, 3082};

// Every string of one language, by id.
std::map<unsigned, std::u16string> StringsOf(std::uint16_t language) {
    std::map<unsigned, std::u16string> strings;
    for (const ResourceEntry& entry : ProgramResources().Entries()) {
        if (!entry.type.Matches(resource_type::String) || entry.language != language) {
            continue;
        }
        for (unsigned position = 0; position < kStringsPerBlock; ++position) {
            std::u16string text = StringFromBlock(entry.Bytes(), position);
            // Empty positions are skipped, so an empty translation looks like a missing id.
            if (!text.empty()) {
                // Block numbers start at 1: block 9, position 8 is string (9 - 1) * 16 + 8 = 136.
                strings[(entry.name.number - 1u) * kStringsPerBlock + position] = text;
            }
        }
    }
    return strings;
}

// What a translation must keep: the format specifiers in order and the line breaks.
std::u16string Skeleton(const std::u16string& text) {
    std::u16string skeleton;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Traced for string 151: the skeleton is "%s\n%s\n%s\n%s\n\n%s\n", five specifiers with
        // all six line breaks in place.
        if (text[i] == u'%' && i + 1 < text.size()) {
            skeleton += text.substr(i, 2);
            ++i;
        } else if (text[i] == u'\n') {
            skeleton += u'\n';
        }
    }
    return skeleton;
}

TEST(ProgramResources, EveryLanguageHasEveryStringWithTheSameSpecifiers) {
    std::map<unsigned, std::u16string> english = StringsOf(1033);
    for (unsigned id :
         {string_id::kSaveAccessDenied, string_id::kProductTitle, string_id::kSaveNoSpace,
          string_id::kDateGenerated, string_id::kOpenIncorrectFormat, string_id::kOpenCorrupted,
          string_id::kMailNote}) {
        EXPECT_TRUE(english.count(id)) << "English string " << id;
    }
    for (std::uint16_t language : kLanguages) {
        std::map<unsigned, std::u16string> translated = StringsOf(language);
        // Equal sizes, together with every English id being found below, mean both languages hold
        // exactly the same ids and none extra.
        EXPECT_EQ(translated.size(), english.size()) << "language " << language;
        for (const auto& [id, text] : english) {
            auto found = translated.find(id);
            ASSERT_NE(found, translated.end()) << "string " << id << " in " << language;
            EXPECT_EQ(Skeleton(found->second), Skeleton(text))
                << "string " << id << " in " << language;
        }
    }
}

TEST(ProgramResources, MessagesOfTheReportFilesReadAsWritten) {
    const struct {
        unsigned id;
        std::u16string english;
    } cases[] = {
        {136, u"Failed to save the Report at the specified location. Access is denied."},
        {143, u"Veltrona Quorvane Standard"},
        {174, u"Failed to save report. No space available."},
        {182, u"Failed to open report. Report is in incorrect format."},
        {183, u"Failed to open report. Report is corrupted."},
        {151, u"Name: %s\nEmail address: %s\nTicket number: %s\nPhone number: %s\nComment:\n%s\n"},
    };
    std::map<unsigned, std::u16string> english = StringsOf(1033);
    for (const auto& [id, text] : cases) {
        // operator[] inserts an empty text for a missing id, so a missing string fails the
        // comparison instead of the lookup.
        EXPECT_EQ(english[id], text) << id;
    }
}

TEST(ProgramResources, PicturesComeInTheSizesTheWindowsDraw) {
    const struct {
        std::uint16_t id;
        std::vector<int> sizes;
    } icons[] = {
        {128, {16, 32, 48, 64, 128, 256}},  // the program icon: title bars, task bars, menus
        {173, {16, 24, 32, 48}},            // the Help button's icon
    };
    for (const auto& [id, sizes] : icons) {
        const ResourceEntry* icon =
            ProgramResources().Find(resource_type::Icon, ResourceKey::Number(id), kLanguageNeutral);
        ASSERT_NE(icon, nullptr) << id;
        std::vector<int> found;
        for (const IconImage& image : IconImages(icon->Bytes())) {
            EXPECT_EQ(image.size.width, image.size.height) << id;
            found.push_back(image.size.width);
        }
        // found follows the order of the file's entries, so the images must be stored in ascending
        // size.
        EXPECT_EQ(found, sizes) << id;
        for (int size : sizes) {
            // FindIconImage must return each listed size exactly, not a neighbour.
            std::optional<IconImage> image = FindIconImage(ProgramResources(), id, size);
            ASSERT_TRUE(image.has_value()) << id << " at " << size;
            EXPECT_EQ(image->size.width, size);
        }
    }
    // The banner fills a picture of 275 x 72 dialog units (273 x 72 in the progress window):
    // twice its size in pixels at the usual 6 x 13 pixel dialog font, for sharp scaling.
    std::optional<PictureSize> banner = PngSize(FindBitmapPng(ProgramResources(), 129));
    ASSERT_TRUE(banner.has_value());
    EXPECT_EQ(*banner, (PictureSize{825, 234}));
}

}  // namespace
