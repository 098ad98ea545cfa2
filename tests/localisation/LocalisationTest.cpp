/*
 * Tests the choice of UI language and the lookup of localised strings. UiLanguageForUserLanguage
 * maps a user language to one of six UI languages, and OverrideUiLanguage replaces the current
 * one. LoadLocalisedString reads strings from a resource module in blocks of sixteen ids, taking
 * another language's block when the asked one lacks it. The string tests read TestResources, while
 * LocalisedMessageBox uses ProgramResources and the installed MessageUi. Tests that change the
 * global UI language restore it through UiLanguageScope.
 */
#include "localisation/Localisation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "resources/StringIds.h"

// Resource module with the small string table that the LoadLocalisedString tests read.
const ResourceModule& TestResources();

namespace {

// Sets a UI language and puts the previous one back on destruction, so even an ASSERT that returns
// early cannot leave the global language changed.
class UiLanguageScope {
public:
    explicit UiLanguageScope(std::uint16_t language) : previous(GetUiLanguage()) {
        OverrideUiLanguage(language);
    }
    ~UiLanguageScope() { OverrideUiLanguage(previous); }

private:
    std::uint16_t previous;
};

// Only the primary language counts: variants such as 0x0409 and 0x0809 both give 1033. Languages
// without a UI translation, and unknown values, fall back to 1033.
TEST(UiLanguage, PrimaryLanguageChoosesTheUiLanguage) {
    const struct {
        std::uint16_t user;
        std::uint16_t ui;
    } cases[] = {
        {0x0409, 1033},  // English (United States)
        {0x0809, 1033},  // English (United Kingdom)
        {0x0407, 1031},  // German
        {0x0807, 1031},  // German (Switzerland)
        {0x040C, 1036},  // French
        {0x0C0C, 1036},  // French (Canada)
        {0x0411, 1041},  // Japanese
        {0x0804, 2052},  // Chinese (PRC)
        {0x0404, 2052},  // Chinese (Taiwan): every Chinese variant gets Simplified
        {0x0C0A, 3082},  // Spanish (modern sort)
        {0x040A, 3082},  // Spanish (traditional sort)
        {0x080A, 3082},  // Spanish (Mexico)
        {0x0416, 1033},  // Portuguese (Brazil)
        {0x0410, 1033},  // Italian
        {0x1000, 1033},  // a language Windows has no identifier for
        {0x0000, 1033},
    };
    for (const auto& [user, ui] : cases) {
        EXPECT_EQ(UiLanguageForUserLanguage(user), ui) << std::hex << user;
    }
}

// 1046 and 0 are not UI languages, so OverrideUiLanguage returns false and the current language
// stays German.
TEST(UiLanguage, OverrideTakesOnlyTheSixLanguages) {
    UiLanguageScope scope(kUiGerman);
    EXPECT_EQ(GetUiLanguage(), kUiGerman);
    EXPECT_FALSE(OverrideUiLanguage(1046));
    EXPECT_FALSE(OverrideUiLanguage(0));
    EXPECT_EQ(GetUiLanguage(), kUiGerman);
    EXPECT_TRUE(OverrideUiLanguage(kUiSpanish));
    EXPECT_EQ(GetUiLanguage(), kUiSpanish);
}

// Ids go sixteen to a block, with id 15 ending block 1 and 16 opening block 2. For 1048559
// (0xFFFEF), shifting right by four gives 65534, and adding one gives block 65535. When the asked
// language has no block, the default choice or the only language that has it is used.
TEST(LoadLocalisedString, FindsStringsAcrossBlockBoundaries) {
    const struct {
        unsigned id;
        std::uint16_t language;
        std::u16string expected;
    } cases[] = {
        {1, 1033, u"one"},
        {1, 1031, u"eins"},
        {15, 1033, u"fifteen, last of block 1"},
        {16, 1033, u"sixteen, first of block 2"},
        {15, 1031, u"f\u00fcnfzehn"},
        {16, 1031, u"sechzehn"},
        {2, 1033, u""},                                     // an empty place in a block
        {40, 1036, u"only in English"},                     // no French block 3: default choice
        {60, 1033, u"seulement en fran\u00e7ais"},          // only French has block 4
        {1048559, 1033, u"the last id a string can have"},  // block 65535
        {1000, 1033, u""},                                  // no such block anywhere
    };
    for (const auto& [id, language, expected] : cases) {
        EXPECT_EQ(LoadLocalisedString(TestResources(), id, language), expected)
            << id << " in " << language;
    }
}

// Without a language argument, the current UI language is used.
TEST(LoadLocalisedString, LanguageZeroMeansTheUiLanguage) {
    UiLanguageScope scope(kUiGerman);
    EXPECT_EQ(LoadLocalisedString(TestResources(), 16), u"sechzehn");
    OverrideUiLanguage(kUiFrench);  // no French block 1: the default choice, English
    EXPECT_EQ(LoadLocalisedString(TestResources(), 16), u"sixteen, first of block 2");
}

// A capacity of n holds at most n-1 characters plus the terminator. Capacity 5 gives "sixt" and a
// return of 4, and buffer[5] keeps its '#'. Capacity 1 writes only the terminator, and capacity 0
// or a null buffer returns 0.
TEST(LoadLocalisedString, BufferCapacityCutsAndTerminates) {
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadLocalisedString(TestResources(), 16, buffer, 5, 1033), 4);
    EXPECT_EQ(std::u16string(buffer), u"sixt");
    EXPECT_EQ(buffer[5], u'#') << "nothing written past the capacity";

    EXPECT_EQ(LoadLocalisedString(TestResources(), 16, buffer, 1, 1033), 0);
    EXPECT_EQ(buffer[0], u'\0');
    EXPECT_EQ(LoadLocalisedString(TestResources(), 16, buffer, 0, 1033), 0);
    EXPECT_EQ(LoadLocalisedString(TestResources(), 16, nullptr, 8, 1033), 0);
}

// String 100 has more than 2047 characters: the string form cuts it to 2047, while a 4000-unit
// buffer receives all 3000.
TEST(LoadLocalisedString, StringObjectsHoldAtMost2047Characters) {
    std::u16string loaded = LoadLocalisedString(TestResources(), 100, 1033);
    ASSERT_EQ(loaded.size(), 2047u);
    EXPECT_EQ(loaded.substr(0, 12), u"012345678901");

    std::vector<char16_t> large(4000);
    EXPECT_EQ(LoadLocalisedString(TestResources(), 100, large.data(), 4000, 1033), 3000);
}

// From 0xFFFF0 onwards the block number would be 0xFFFF + 1 = 65536, past the last block. Such ids
// return 0 and still write the terminator.
TEST(LoadLocalisedString, IdsFrom0xFFFF0AreRefused) {
    for (unsigned id : {0xFFFF0u, 0xFFFFFu, 0x100000u, 0xFFFFFFFFu}) {
        char16_t buffer[16] = {u'x'};
        EXPECT_EQ(LoadLocalisedString(TestResources(), id, buffer, 16, 1033), 0) << id;
        EXPECT_EQ(buffer[0], u'\0') << id;
    }
}

// MessageUi that records each call instead of showing it, and answers OK.
class RecordingUi : public MessageUi {
public:
    int ShowMessage(WindowHandle, const std::u16string& caption, const std::u16string& text,
                    unsigned style) override {
        shown.push_back({caption, text, style});
        return kAnswerOk;
    }
    struct Message {
        std::u16string caption;
        std::u16string text;
        unsigned style;
    };
    std::vector<Message> shown;
};

// The text must be the German string and not the English one, while the caption stays the fixed
// product title.
TEST(LocalisedMessageBox, ShowsTheStringUnderTheProductTitleInTheUiLanguage) {
    RecordingUi ui;
    InstallMessageUi(&ui);
    {
        UiLanguageScope scope(kUiGerman);
        EXPECT_EQ(LocalisedMessageBox(nullptr, string_id::kOpenCorrupted, kMessageIconError),
                  kAnswerOk);
    }
    // The MessageUi is uninstalled before ui is destroyed, so the global setting does not keep a
    // pointer to it.
    InstallMessageUi(nullptr);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].caption, u"Veltrona Quorvane Standard");
    EXPECT_EQ(ui.shown[0].text,
              LoadLocalisedString(ProgramResources(), string_id::kOpenCorrupted, kUiGerman));
    EXPECT_NE(ui.shown[0].text,
              LoadLocalisedString(ProgramResources(), string_id::kOpenCorrupted, kUiEnglish));
    EXPECT_EQ(ui.shown[0].style, kMessageIconError);
}

}  // namespace
