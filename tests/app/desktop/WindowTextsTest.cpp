/*
 * Tests the text helpers behind the main window and About box: the localised status line, digit
 * grouping, the physical memory and version lines, and the choice of status font and help file
 * name per UI language. StatusLineText reads its label from the program's resources, while the
 * About lines fill the "%s" of a given template and leave it empty when the value is missing. Each
 * test compares exact texts from a table.
 */
#include "app/desktop/WindowTexts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"

namespace {

using desktop::AboutMemoryLine;
using desktop::AboutVersionLine;
using desktop::GroupDigits;
using desktop::StatusLineText;

// The time text passes through unchanged; only the label before it differs, and the Japanese and
// Chinese labels end in a full-width colon with no blank after it.
TEST(WindowTextsTest, TheStatusLineSaysWhenTheReportWasMadeInEachLanguage) {
    const struct {
        std::uint16_t language;
        std::u16string_view text;
    } cases[] = {
        {kUiEnglish, u"Date generated Jun 12, 2009 09:35 AM PDT"},
        {kUiGerman, u"Erstellt am Jun 12, 2009 09:35 AM PDT"},
        {kUiFrench, u"Généré le Jun 12, 2009 09:35 AM PDT"},
        {kUiJapanese, u"作成日時：Jun 12, 2009 09:35 AM PDT"},
        {kUiChineseSimplified, u"生成时间：Jun 12, 2009 09:35 AM PDT"},
        {kUiSpanish, u"Generado el Jun 12, 2009 09:35 AM PDT"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StatusLineText(ProgramResources(), u"Jun 12, 2009 09:35 AM PDT", c.language),
                  c.text)
            << c.language;
    }
    // A report without a time it can show still gets its label.
    EXPECT_EQ(StatusLineText(ProgramResources(), u"", kUiEnglish), u"Date generated ");
}

// Commas go after every three digits counted from the right, so the leading group has one to three
// digits: 1234567 gives 1,234,567, and an empty string stays empty.
TEST(WindowTextsTest, DigitsAreGroupedInThreesFromTheRight) {
    const struct {
        std::u16string_view digits;
        std::u16string_view grouped;
    } cases[] = {
        {u"", u""},
        {u"0", u"0"},
        {u"12", u"12"},
        {u"123", u"123"},
        {u"1234", u"1,234"},
        {u"12345", u"12,345"},
        {u"123456", u"123,456"},
        {u"1234567", u"1,234,567"},
        {u"16777216", u"16,777,216"},
        {u"18014398509481983", u"18,014,398,509,481,983"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GroupDigits(c.digits), c.grouped) << Utf16ToUtf8(std::u16string(c.digits));
    }
}

// Bytes are divided by 1024 and the remainder dropped: 1024 * 999 + 1023 bytes gives 999 KB. The
// largest 64-bit value gives 2 to the 54th minus one KiB, 18,014,398,509,481,983. A missing size
// leaves the %s empty, so two blanks stand before KB.
TEST(WindowTextsTest, TheMemoryLineShowsWholeKibibytesGrouped) {
    constexpr std::u16string_view kTemplate = u"Physical memory available to Windows: %s KB";
    const struct {
        std::optional<std::uint64_t> bytes;
        std::u16string_view line;
    } cases[] = {
        {16ull << 30, u"Physical memory available to Windows: 16,777,216 KB"},
        // Part of a KiB is dropped, not rounded up.
        {1023, u"Physical memory available to Windows: 0 KB"},
        {1024 * 999 + 1023, u"Physical memory available to Windows: 999 KB"},
        {1024 * 1000, u"Physical memory available to Windows: 1,000 KB"},
        // From 2 TiB the count of KiB no longer fits 31 bits; it must not turn negative.
        {2ull << 40, u"Physical memory available to Windows: 2,147,483,648 KB"},
        {~0ull, u"Physical memory available to Windows: 18,014,398,509,481,983 KB"},
        {std::nullopt, u"Physical memory available to Windows:  KB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AboutMemoryLine(kTemplate, c.bytes), c.line)
            << (c.bytes ? std::to_string(*c.bytes) : "none");
    }
}

// The four parts are joined with dots in order, zeros included; without a version the %s is left
// empty and only " (Full)" remains.
TEST(WindowTextsTest, TheVersionLineShowsFourPartsOrNothing) {
    EXPECT_EQ(AboutVersionLine(u"%s (Full)", ProgramVersion{2, 0, 1, 34}), u"2.0.1.34 (Full)");
    EXPECT_EQ(AboutVersionLine(u"%s (Full)", ProgramVersion{65535, 0, 65535, 0}),
              u"65535.0.65535.0 (Full)");
    EXPECT_EQ(AboutVersionLine(u"%s (Full)", std::nullopt), u" (Full)");
}

// Only English takes Verdana; every other language in the table, including 0x0410 and zero, takes
// MS Shell Dlg, always 13 high and right-aligned. Help file names differ by a three-letter suffix,
// and a language without its own file gets the English one.
TEST(WindowTextsTest, TheUiLanguageChoosesTheStatusFontAndTheHelpFile) {
    const struct {
        std::uint16_t uiLanguage;
        std::string_view face;
        std::string_view helpFile;
    } cases[] = {
        {kUiEnglish, "Verdana", "QVSHelpEng.chm"},
        {kUiGerman, "MS Shell Dlg", "QVSHelpGer.chm"},
        {kUiFrench, "MS Shell Dlg", "QVSHelpFre.chm"},
        {kUiJapanese, "MS Shell Dlg", "QVSHelpJap.chm"},
        {kUiChineseSimplified, "MS Shell Dlg", "QVSHelpChi.chm"},
        {kUiSpanish, "MS Shell Dlg", "QVSHelpSpa.chm"},
        // A language the program does not have: English help, but not the English font.
        {0x0410, "MS Shell Dlg", "QVSHelpEng.chm"},
        {0, "MS Shell Dlg", "QVSHelpEng.chm"},
    };
    for (const auto& c : cases) {
        desktop::StatusLineFont font = desktop::StatusLineFontFor(c.uiLanguage);
        EXPECT_EQ(font.face, c.face) << c.uiLanguage;
        EXPECT_EQ(font.height, 13);
        EXPECT_TRUE(font.rightAligned);
        EXPECT_EQ(desktop::HelpFileName(c.uiLanguage), c.helpFile) << c.uiLanguage;
    }
}

}  // namespace
