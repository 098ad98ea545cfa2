/*
 * Checks the program's dialog templates in every listed language. OwnTemplate decodes the template
 * stored for exactly one language. The first test compares each translation with the 1033 template
 * after blanking all texts, so ids, positions, classes and styles must match. It then checks that
 * each control text keeps its format specifiers and access-key ampersand. The other tests pin the
 * 1033 captions and sizes, the main window's styles and control layout, and the class and style of
 * every control the program addresses by id.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "resources/ControlIds.h"
#include "resources/DialogStyles.h"
#include "resources/DialogTemplate.h"

namespace {

// Language 1033 is the reference the others are compared with.
constexpr std::uint16_t kLanguages[] = {1033, 1031, 1036, 1041, 2052, 3082};
constexpr std::uint16_t kDialogs[] = {dialog_id::kMainWindow,   dialog_id::kProgress,
                                      dialog_id::kSend,         dialog_id::kUpdateAvailable,
                                      dialog_id::kAbout,        dialog_id::kUpdateFailed,
                                      dialog_id::kLatestVersion};

// Only turns UTF-16 texts into failure messages.
std::string Utf8(const std::u16string& text) {
    return Utf16ToUtf8(text);
}

// What a translation must keep: the format specifiers in order.
std::u16string Specifiers(const std::u16string& text) {
    std::u16string specifiers;
    // Each '%' is taken with the character after it, and that character is skipped, so "%%" is one
    // pair and "%d of %s" gives "%d%s". A '%' in the last position is dropped because the loop
    // stops one short of the end.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'%') {
            specifiers += text.substr(i, 2);
            ++i;
        }
    }
    return specifiers;
}

std::size_t Count(const std::u16string& text, char16_t c) {
    std::size_t count = 0;
    for (char16_t d : text) {
        count += d == c ? 1 : 0;
    }
    return count;
}

// The language's template itself, not a fallback.
std::optional<DialogTemplate> OwnTemplate(std::uint16_t id, std::uint16_t language) {
    const ResourceEntry* entry =
        ProgramResources().Find(resource_type::Dialog, ResourceKey::Number(id), language);
    return entry ? DecodeDialogTemplate(entry->Bytes(), id) : std::nullopt;
}

TEST(ProgramDialogs, EveryLanguageHasEveryTemplateWithTheSameControls) {
    for (std::uint16_t id : kDialogs) {
        std::optional<DialogTemplate> english = OwnTemplate(id, 1033);
        ASSERT_TRUE(english) << "dialog " << id;
        EXPECT_FALSE(english->controls.empty()) << "dialog " << id;
        EXPECT_EQ(english->fontName, u"MS Shell Dlg") << "dialog " << id;
        for (std::uint16_t language : kLanguages) {
            std::optional<DialogTemplate> translated = OwnTemplate(id, language);
            ASSERT_TRUE(translated) << "dialog " << id << " in " << language;
            std::string where = "dialog " + std::to_string(id) + " in " + std::to_string(language);
            EXPECT_FALSE(translated->caption.empty()) << where;
            // Only the texts differ: blank them out and the rest must be equal.
            DialogTemplate shape = *translated;
            DialogTemplate englishShape = *english;
            shape.caption = englishShape.caption = u"";
            for (std::size_t i = 0; i < translated->controls.size(); ++i) {
                shape.controls[i].text.clear();
            }
            for (DialogControl& control : englishShape.controls) {
                control.text.clear();
            }
            EXPECT_EQ(shape, englishShape) << where;
            // When the shapes differ, the control counts may differ too, and indexing
            // translated->controls by English positions below could run past its end.
            if (shape != englishShape) {
                continue;
            }
            for (std::size_t i = 0; i < english->controls.size(); ++i) {
                const std::u16string& source = english->controls[i].text;
                const std::u16string& text = translated->controls[i].text;
                std::string control = where + ", control " + std::to_string(i) + " \"" +
                                      Utf8(source) + "\" as \"" + Utf8(text) + "\"";
                // A text may be empty only where the English one is.
                EXPECT_EQ(text.empty(), source.empty()) << control;
                EXPECT_EQ(Specifiers(text), Specifiers(source)) << control;
                // An ampersand marks a control's access key in dialog text, so a translation keeps
                // at most one, and exactly as many as English.
                EXPECT_LE(Count(text, u'&'), 1u) << control;
                EXPECT_EQ(Count(text, u'&'), Count(source, u'&')) << control;
            }
        }
    }
}

// Sizes cx and cy are in dialog units, as the template stores them.
TEST(ProgramDialogs, EnglishTemplatesReadAsWritten) {
    const struct {
        std::uint16_t dialog;
        std::u16string caption;
        int cx;
        int cy;
    } dialogs[] = {
        {dialog_id::kMainWindow, u"Veltrona Quorvane Standard", 358, 288},
        {dialog_id::kProgress, u"Veltrona Quorvane Standard", 273, 114},
        {dialog_id::kSend, u"Send To Veltrona", 260, 252},
        {dialog_id::kAbout, u"About Veltrona Quorvane Standard", 275, 162},
        {dialog_id::kUpdateAvailable, u"Veltrona Quorvane Standard", 250, 90},
        {dialog_id::kUpdateFailed, u"Veltrona Quorvane Standard", 250, 86},
        {dialog_id::kLatestVersion, u"Veltrona Quorvane Standard", 250, 58},
    };
    for (const auto& [id, caption, cx, cy] : dialogs) {
        std::optional<DialogTemplate> dialog = LoadDialogTemplate(ProgramResources(), id, 1033);
        ASSERT_TRUE(dialog) << id;
        EXPECT_EQ(dialog->caption, caption) << id;
        EXPECT_EQ(dialog->cx, cx) << id;
        EXPECT_EQ(dialog->cy, cy) << id;
    }

    std::optional<DialogTemplate> main =
        LoadDialogTemplate(ProgramResources(), dialog_id::kMainWindow, 1033);
    ASSERT_TRUE(main);
    // Of the style bits, only WS_THICKFRAME is required, which keeps the window resizable; the
    // extended style must equal WS_EX_APPWINDOW exactly.
    EXPECT_EQ(main->style & StyleFlag("WS_THICKFRAME"), StyleFlag("WS_THICKFRAME"));
    EXPECT_EQ(main->exStyle, StyleFlag("WS_EX_APPWINDOW"));
    // Template order is the tab order.
    const struct {
        std::uint16_t id;
        std::u16string text;
        int x, y, cx, cy;
    } mainControls[] = {
        {control_id::kOpen, u"&Open...", 133, 268, 49, 13},
        {control_id::kCancel, u"&Close", 307, 268, 43, 13},
        {control_id::kSendToSupport, u"Send to Veltrona", 239, 268, 62, 13},
        {control_id::kSaveAs, u"Save &As ...", 191, 268, 44, 13},
        {control_id::kReportBrowser, u"", 7, 117, 343, 141},
        {control_id::kHelp, u"Help", 7, 267, 50, 13},
        {control_id::kBannerBrowser, u"", 7, 9, 343, 94},
        {control_id::kMainStatus, u"", 7, 105, 343, 10},
    };
    // The count is asserted first so that the indexed loop below cannot run past the decoded
    // controls.
    ASSERT_EQ(main->controls.size(), std::size(mainControls));
    for (std::size_t i = 0; i < std::size(mainControls); ++i) {
        const DialogControl& control = main->controls[i];
        EXPECT_EQ(control.id, mainControls[i].id) << i;
        EXPECT_EQ(control.text, mainControls[i].text) << i;
        // Comparing vectors shows all four numbers in one failure.
        EXPECT_EQ((std::vector<int>{control.x, control.y, control.cx, control.cy}),
                  (std::vector<int>{mainControls[i].x, mainControls[i].y, mainControls[i].cx,
                                    mainControls[i].cy}))
            << i;
    }
    // Positions 4 and 6 of the table above are the report and banner browsers.
    EXPECT_EQ(main->controls[4].className, kWebBrowserClass);
    EXPECT_EQ(main->controls[6].className, kWebBrowserClass);
}

// Every control the program addresses is in its template, of the kind it expects.
TEST(ProgramDialogs, NamedControlsAreWhereTheProgramLooksForThem) {
    const struct {
        std::uint16_t dialog;
        std::uint16_t control;
        std::u16string className;
    } cases[] = {
        {dialog_id::kProgress, control_id::kCancel, u"Button"},
        {dialog_id::kProgress, control_id::kProgressBar, u"msctls_progress32"},
        {dialog_id::kProgress, control_id::kProgressStatus, u"Static"},
        {dialog_id::kProgress, control_id::kLogo, u"Static"},
        {dialog_id::kSend, control_id::kSendName, u"Edit"},
        {dialog_id::kSend, control_id::kSendEmail, u"Edit"},
        {dialog_id::kSend, control_id::kSendTicket, u"Edit"},
        {dialog_id::kSend, control_id::kSendPhone, u"Edit"},
        {dialog_id::kSend, control_id::kSendComment, u"Edit"},
        {dialog_id::kSend, control_id::kSendProfiles, u"ComboBox"},
        {dialog_id::kSend, control_id::kOk, u"Button"},
        {dialog_id::kSend, control_id::kCancel, u"Button"},
        {dialog_id::kUpdateAvailable, control_id::kDownloadLink, u"Static"},
        {dialog_id::kUpdateAvailable, control_id::kCancel, u"Button"},
        {dialog_id::kUpdateFailed, control_id::kOk, u"Button"},
        {dialog_id::kLatestVersion, control_id::kOk, u"Button"},
        {dialog_id::kAbout, control_id::kLogo, u"Static"},
        {dialog_id::kAbout, control_id::kAboutTitle, u"Static"},
        {dialog_id::kAbout, control_id::kAboutVersion, u"Static"},
        {dialog_id::kAbout, control_id::kAboutNotice, u"Static"},
        {dialog_id::kAbout, control_id::kAboutSeparator, u"Static"},
        {dialog_id::kAbout, control_id::kAboutMemory, u"Static"},
        {dialog_id::kAbout, control_id::kOk, u"Button"},
    };
    for (const auto& [dialogId, controlId, className] : cases) {
        std::optional<DialogTemplate> dialog =
            LoadDialogTemplate(ProgramResources(), dialogId, 1033);
        ASSERT_TRUE(dialog) << dialogId;
        // The loop keeps the last control with the id, so if an id were repeated, only its last
        // control would be checked.
        const DialogControl* found = nullptr;
        for (const DialogControl& control : dialog->controls) {
            if (control.id == controlId) {
                found = &control;
            }
        }
        ASSERT_NE(found, nullptr) << "control " << controlId << " in dialog " << dialogId;
        EXPECT_EQ(found->className, className) << "control " << controlId;
    }

    std::optional<DialogTemplate> send =
        LoadDialogTemplate(ProgramResources(), dialog_id::kSend, 1033);
    ASSERT_TRUE(send);
    for (const DialogControl& control : send->controls) {
        if (control.id == control_id::kSendProfiles) {
            // The combo box type is a value in the low style bits, not a single flag. It is
            // therefore masked and compared whole, because a bare AND with CBS_DROPDOWNLIST would
            // also pass a CBS_DROPDOWN box.
            EXPECT_EQ(control.style & kComboBoxTypeMask, StyleFlag("CBS_DROPDOWNLIST"));
            EXPECT_NE(control.style & StyleFlag("CBS_SORT"), 0u);
        }
        if (control.id == control_id::kSendComment) {
            // The comment box must take several lines, keep Enter for new lines rather than the
            // default button, and scroll vertically.
            EXPECT_NE(control.style & StyleFlag("ES_MULTILINE"), 0u);
            EXPECT_NE(control.style & StyleFlag("ES_WANTRETURN"), 0u);
            EXPECT_NE(control.style & StyleFlag("WS_VSCROLL"), 0u);
        }
    }
}

}  // namespace
