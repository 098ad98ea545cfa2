/*
 * Tests the binary dialog template form. Encoding then decoding must give back an equal
 * DialogTemplate. Truncated data, a trailing byte, a changed first byte and an invalid control
 * class must all decode to nothing. Further tests check loading through language fallback from the
 * test ResourceModule, and the conversion of dialog units to pixels through MulDivRounded
 * rounding.
 */
#include "resources/DialogTemplate.h"

#include <gtest/gtest.h>

#include "resources/DialogStyles.h"
#include "resources/DialogUnits.h"

// The tests expect this module to hold dialog 5 in English with one control, dialog 7 only in
// German, a dialog 9 that is not a compiled template, and no dialog 6.
const ResourceModule& TestResources();

namespace {

std::span<const unsigned char> Bytes(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// Takes the 16-bit coordinate limits (32767 and -32768), a non-ASCII caption, and one control each
// of Static, Custom with its own class name, and Button, so that a round trip must keep every one.
DialogTemplate SampleDialog() {
    DialogTemplate dialog;
    dialog.id = 161;
    dialog.caption = u"Veltrona \u00e9\u66f4";
    dialog.fontName = u"MS Shell Dlg";
    dialog.fontSize = 8;
    dialog.style = StyleFlag("WS_POPUP") | StyleFlag("WS_CAPTION");
    dialog.exStyle = StyleFlag("WS_EX_APPWINDOW");
    dialog.x = -3;
    dialog.y = 32767;
    dialog.cx = 250;
    dialog.cy = 90;
    dialog.controls.push_back(DialogControl{kUnnamedControlId, ControlClass::Static, u"Static",
                                            u"Please visit", 40, 30, 203, 8, 0x50020000, 0});
    dialog.controls.push_back(DialogControl{1026, ControlClass::Custom, u"QuorvaneLink", u"", 40,
                                            -32768, 203, 8, 0x50010100, 0x20});
    dialog.controls.push_back(
        DialogControl{2, ControlClass::Button, u"Button", u"O&K", 100, 69, 50, 14, 1, 0});
    return dialog;
}

TEST(DialogTemplate, CompiledFormReadsBackAsWritten) {
    DialogTemplate dialog = SampleDialog();
    // The id is passed to the decoder separately and matches dialog.id, so the whole template can
    // compare equal.
    std::optional<DialogTemplate> read =
        DecodeDialogTemplate(Bytes(EncodeDialogTemplate(dialog)), 161);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, dialog);
}

TEST(DialogTemplate, CutShortOrTrailingBytesAreNotATemplate) {
    std::string bytes = EncodeDialogTemplate(SampleDialog());
    // Every shorter prefix, including the empty one, is refused, and so is one extra zero byte.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(DecodeDialogTemplate(Bytes(bytes.substr(0, length)), 161)) << length;
    }
    EXPECT_FALSE(DecodeDialogTemplate(Bytes(bytes + '\0'), 161));
    std::string otherMagic = bytes;
    otherMagic[0] = 'X';
    EXPECT_FALSE(DecodeDialogTemplate(Bytes(otherMagic), 161));
}

TEST(DialogTemplate, AnUnknownClassOrAnUnnamedCustomClassIsNotATemplate) {
    DialogTemplate dialog;
    // A default control set to Custom with an empty class name must be refused. So must a
    // ControlClass cast from a raw number, even though the encoder writes it.
    dialog.controls.push_back(DialogControl{});
    dialog.controls[0].controlClass = ControlClass::Custom;
    dialog.controls[0].className = u"";
    EXPECT_FALSE(DecodeDialogTemplate(Bytes(EncodeDialogTemplate(dialog)), 1));

    dialog.controls[0].controlClass = static_cast<ControlClass>(0x86);
    EXPECT_FALSE(DecodeDialogTemplate(Bytes(EncodeDialogTemplate(dialog)), 1));
}

TEST(DialogTemplate, LoadingFallsBackLikeEveryLocalisedResource) {
    const ResourceModule& module = TestResources();
    std::optional<DialogTemplate> english = LoadDialogTemplate(module, 5, 1033);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->id, 5);
    EXPECT_EQ(english->caption, u"English only");
    EXPECT_EQ(english->fontName, u"Sans");
    EXPECT_EQ(english->fontSize, 9);
    EXPECT_EQ(english->x, 10);
    EXPECT_EQ(english->cy, 50);
    ASSERT_EQ(english->controls.size(), 1u);
    EXPECT_EQ(english->controls[0].id, 1);

    // Missing in German: the default choice, English.
    std::optional<DialogTemplate> fallback = LoadDialogTemplate(module, 5, 1031);
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback->caption, u"English only");
    // Only in German: that one, whatever language was asked for.
    std::optional<DialogTemplate> german = LoadDialogTemplate(module, 7, 1036);
    ASSERT_TRUE(german);
    EXPECT_EQ(german->caption, u"Nur Deutsch");
}

TEST(DialogTemplate, UnknownOrUnreadableTemplatesLoadAsNothing) {
    const ResourceModule& module = TestResources();
    EXPECT_FALSE(LoadDialogTemplate(module, 6, 1033));
    // A missing id, the id 0xFFFF with language 0, and a stored but undecodable dialog 9 all give
    // nullopt.
    EXPECT_FALSE(LoadDialogTemplate(module, 0xFFFF, 0));
    // Stored under DIALOG but not a compiled template.
    EXPECT_FALSE(LoadDialogTemplate(module, 9, 1033));
}

TEST(DialogUnits, ConvertByTheFontsAverageWidthAndHeight) {
    const struct {
        int units;
        int metric;
        // For example, with 358 and 6, x = 2148 / 4 = 537 and y = 2148 / 8 = 268.5, which rounds
        // to 269.
        int x;  // units × metric / 4, rounded
        int y;  // units × metric / 8, rounded
    } cases[] = {
        {0, 6, 0, 0},
        {4, 6, 6, 3},
        {358, 6, 537, 269},  // 268.5 rounds up
        {288, 13, 936, 468},
        {1, 6, 2, 1},              // 1.5 and 0.75 round to the nearest
        {1, 5, 1, 1},              // 1.25 and 0.625
        {-1, 6, -2, -1},           // halves round away from zero on both sides
        {-3, 5, -4, -2},           // -3.75 and -1.875
        {32767, 7, 57342, 28671},  // 57342.25 and 28671.125
    };
    for (const auto& [units, metric, x, y] : cases) {
        // The same value serves as both average width and height, so both axes use one metric.
        DialogFontMetrics font{metric, metric};
        EXPECT_EQ(DialogUnitsToPixelsX(units, font), x) << units << " × " << metric;
        EXPECT_EQ(DialogUnitsToPixelsY(units, font), y) << units << " × " << metric;
    }
}

TEST(DialogUnits, MulDivRoundsAndRefusesLikeWindows) {
    // Rounds a × b / c half away from zero: 5 / 2 = 2.5 becomes 3, and -2.5 becomes -3. A zero
    // divisor gives -1.
    EXPECT_EQ(MulDivRounded(5, 1, 2), 3);
    EXPECT_EQ(MulDivRounded(-5, 1, 2), -3);
    EXPECT_EQ(MulDivRounded(5, 1, -2), -3);
    EXPECT_EQ(MulDivRounded(-5, -1, 2), 3);
    EXPECT_EQ(MulDivRounded(7, 1, 0), -1);
    // The product may exceed 32 bits as long as the quotient does not.
    EXPECT_EQ(MulDivRounded(2000000000, 3, 4), 1500000000);
    EXPECT_EQ(MulDivRounded(2000000000, 2, 1), -1);
}

TEST(DialogUnits, ARectangleConvertsEachSideByItsAxis) {
    // The main window's report browser with a font 6 pixels wide and 13 high.
    EXPECT_EQ(DialogRectToPixels(7, 117, 343, 141, DialogFontMetrics{6, 13}),
              (PixelRect{11, 190, 515, 229}));
}

}  // namespace
