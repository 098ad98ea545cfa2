/*
 * Tests the resource script compiler on dialog statements. Each script is compiled with
 * ResourceScriptCompiler, the resource with type key {5, ""} is located, and DecodeDialogTemplate
 * reads it back into a DialogTemplate whose fields are compared with what the statements should
 * yield. Cases cover the header statements, the default style, the class, text, id, geometry and
 * implied styles each control statement gives, and control order. Error cases check messages that
 * carry the file name and line. Further tests cover one id in two languages and string-table lines
 * that use commas.
 */
#include <gtest/gtest.h>

#include <string>

#include "resources/DialogStyles.h"
#include "resources/DialogTemplate.h"
#include "resources/compiler/ResourceScript.h"

namespace {

// Every control's expected style includes both flags unless a NOT removes one, as the last control
// case shows.
constexpr std::uint32_t kChildVisible = StyleFlag("WS_CHILD") | StyleFlag("WS_VISIBLE");

// A view over the string's own bytes with no copy. The string must outlive the span, which holds
// here because the compiler still owns resource.bytes while decoding runs.
std::span<const unsigned char> Bytes(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// The one dialog a script compiles to.
std::optional<DialogTemplate> CompileDialog(const std::string& script, std::string& error) {
    // The script is registered under the name "d.rc", which is why every error message below
    // starts with that prefix.
    ResourceScriptCompiler compiler;
    if (!compiler.AddScript(script, "d.rc")) {
        error = compiler.Error();
        return std::nullopt;
    }
    // Returns the first resource with the dialog type key, decoded under the resource's numeric
    // name. If decoding fails, the result is nullopt and error is left untouched.
    for (const CompiledResource& resource : compiler.Resources()) {
        if (resource.type == ScriptKey{5, ""}) {
            return DecodeDialogTemplate(Bytes(resource.bytes), resource.name.number);
        }
    }
    error = "no dialog compiled";
    return std::nullopt;
}

// Wraps one control line in language 1033 and dialog 7 at 0, 0, 100, 50. An empty line leaves a
// blank line between BEGIN and END, which the next test expects to compile.
std::string DialogWith(const std::string& controlLine) {
    return "LANGUAGE 1033\n"
           "7 DIALOGEX 0, 0, 100, 50\n"
           "BEGIN\n" +
           controlLine +
           "\n"
           "END\n";
}

// Checks that comments after "//" are skipped, a negative y is accepted, named flags combine with
// a number such as 0x10, and a doubled quote inside a string stands for one quote.
TEST(DialogScript, TheHeaderGivesPositionStylesCaptionAndFont) {
    std::string error;
    std::optional<DialogTemplate> dialog = CompileDialog(
        "LANGUAGE 1031\n"
        "// a comment before the dialog\n"
        "152 DIALOGEX 3, -4, 260, 252   // position and size\n"
        "STYLE DS_MODALFRAME | WS_POPUP | 0x10\n"
        "EXSTYLE WS_EX_APPWINDOW\n"
        "CAPTION \"Say \"\"hello\"\"\"\n"
        "FONT 8, \"MS Shell Dlg\"\n"
        "BEGIN\n"
        "END\n",
        error);
    ASSERT_TRUE(dialog) << error;
    EXPECT_EQ(dialog->id, 152);
    EXPECT_EQ(dialog->x, 3);
    EXPECT_EQ(dialog->y, -4);
    EXPECT_EQ(dialog->cx, 260);
    EXPECT_EQ(dialog->cy, 252);
    // A caption brings its title bar and a font the flag that selects it.
    EXPECT_EQ(dialog->style, StyleFlag("DS_MODALFRAME") | StyleFlag("WS_POPUP") | 0x10u |
                                 StyleFlag("WS_CAPTION") | StyleFlag("DS_SETFONT"));
    EXPECT_EQ(dialog->exStyle, StyleFlag("WS_EX_APPWINDOW"));
    EXPECT_EQ(dialog->caption, u"Say \"hello\"");
    EXPECT_EQ(dialog->fontName, u"MS Shell Dlg");
    EXPECT_EQ(dialog->fontSize, 8);
    EXPECT_TRUE(dialog->controls.empty());
}

// With no STYLE statement the dialog gets WS_POPUP, WS_BORDER and WS_SYSMENU, and with no FONT the
// font name stays empty.
TEST(DialogScript, ADialogWithoutStyleIsABorderedPopup) {
    std::string error;
    std::optional<DialogTemplate> dialog = CompileDialog(DialogWith(""), error);
    ASSERT_TRUE(dialog) << error;
    EXPECT_EQ(dialog->style,
              StyleFlag("WS_POPUP") | StyleFlag("WS_BORDER") | StyleFlag("WS_SYSMENU"));
    EXPECT_EQ(dialog->fontName, u"");
}

// Expected fields, in aggregate order, are id, class, class name, text, x, y, cx, cy, style and
// exstyle.
TEST(DialogScript, ControlStatementsGiveClassTextIdGeometryAndStyle) {
    // What the cases require: IDOK and IDCANCEL become 1 and 2, while IDC_STATIC and -1 become
    // kUnnamedControlId. NOT strips an implied flag. Strings accept both "" and backslash-quote
    // escapes, and UTF-8 text becomes UTF-16. EDITTEXT implies WS_BORDER and WS_TABSTOP, and
    // CONTROL implies neither. An unrecognised class name is kept verbatim as Custom.
    const struct {
        const char* line;
        DialogControl expected;
    } cases[] = {
        {"PUSHBUTTON \"&Open...\", 1008, 133, 268, 49, 13",
         {1008, ControlClass::Button, u"Button", u"&Open...", 133, 268, 49, 13,
          kChildVisible | StyleFlag("WS_TABSTOP"), 0}},
        {"DEFPUSHBUTTON \"OK\", IDOK, 1, 2, 3, 4",
         {1, ControlClass::Button, u"Button", u"OK", 1, 2, 3, 4,
          kChildVisible | StyleFlag("BS_DEFPUSHBUTTON") | StyleFlag("WS_TABSTOP"), 0}},
        {"PUSHBUTTON \"Cancel\", IDCANCEL, 1, 2, 3, 4, NOT WS_TABSTOP",
         {2, ControlClass::Button, u"Button", u"Cancel", 1, 2, 3, 4, kChildVisible, 0}},
        {"GROUPBOX \"Box\", 5, 1, 2, 3, 4",
         {5, ControlClass::Button, u"Button", u"Box", 1, 2, 3, 4,
          kChildVisible | StyleFlag("BS_GROUPBOX"), 0}},
        {"LTEXT \"Say \"\"yes\"\" & \\\"no\\\"\", IDC_STATIC, 7, 7, 246, 16",
         {kUnnamedControlId, ControlClass::Static, u"Static", u"Say \"yes\" & \"no\"", 7, 7, 246,
          16, kChildVisible | StyleFlag("WS_GROUP"), 0}},
        {"RTEXT \"\", -1, 0, 0, 1, 1",
         {kUnnamedControlId, ControlClass::Static, u"Static", u"", 0, 0, 1, 1,
          kChildVisible | StyleFlag("SS_RIGHT") | StyleFlag("WS_GROUP"), 0}},
        {"CTEXT \"Nom\xC2\xA0:\", 3, 0, 0, 1, 1",
         {3, ControlClass::Static, u"Static", u"Nom\u00a0:", 0, 0, 1, 1,
          kChildVisible | StyleFlag("SS_CENTER") | StyleFlag("WS_GROUP"), 0}},
        {"EDITTEXT 1025, 7, 146, 246, 48, ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, "
         "WS_EX_CLIENTEDGE",
         {1025, ControlClass::Edit, u"Edit", u"", 7, 146, 246, 48,
          kChildVisible | StyleFlag("WS_BORDER") | StyleFlag("WS_TABSTOP") |
              StyleFlag("ES_MULTILINE") | StyleFlag("ES_WANTRETURN") | StyleFlag("WS_VSCROLL"),
          StyleFlag("WS_EX_CLIENTEDGE")}},
        {"COMBOBOX 1021, 7, 211, 246, 80, CBS_DROPDOWNLIST | CBS_SORT",
         {1021, ControlClass::ComboBox, u"ComboBox", u"", 7, 211, 246, 80,
          kChildVisible | StyleFlag("WS_TABSTOP") | StyleFlag("CBS_DROPDOWNLIST") |
              StyleFlag("CBS_SORT"),
          0}},
        {"CONTROL \"\", 1009, \"msctls_progress32\", WS_BORDER, 7, 93, 206, 14",
         {1009, ControlClass::Custom, u"msctls_progress32", u"", 7, 93, 206, 14,
          kChildVisible | StyleFlag("WS_BORDER"), 0}},
        {"CONTROL \"\", 1006, \"{8856F961-340A-11D0-A96B-00C04FD705A2}\", WS_TABSTOP, 7, 117, "
         "343, 141",
         {1006, ControlClass::Custom, u"{8856F961-340A-11D0-A96B-00C04FD705A2}", u"", 7, 117, 343,
          141, kChildVisible | StyleFlag("WS_TABSTOP"), 0}},
        // A class named by kind, quoted or not and in any case, is that kind.
        {"CONTROL \"\", 1005, \"static\", SS_BITMAP, 0, 0, 273, 72, WS_EX_TRANSPARENT",
         {1005, ControlClass::Static, u"Static", u"", 0, 0, 273, 72,
          kChildVisible | StyleFlag("SS_BITMAP"), StyleFlag("WS_EX_TRANSPARENT")}},
        {"CONTROL \"&Go\", 4, BUTTON, 0x0001 | WS_TABSTOP, 0, 0, 1, 1",
         {4, ControlClass::Button, u"Button", u"&Go", 0, 0, 1, 1,
          kChildVisible | StyleFlag("BS_DEFPUSHBUTTON") | StyleFlag("WS_TABSTOP"), 0}},
        {"CONTROL \"x\", 6, \"Static\", NOT WS_VISIBLE, -5, 0, 1, 1",
         {6, ControlClass::Static, u"Static", u"x", -5, 0, 1, 1, StyleFlag("WS_CHILD"), 0}},
    };
    // The ASSERTs stop at the first failing case, and each message carries its script line.
    for (const auto& [line, expected] : cases) {
        std::string error;
        std::optional<DialogTemplate> dialog = CompileDialog(DialogWith(line), error);
        ASSERT_TRUE(dialog) << line << "\n" << error;
        ASSERT_EQ(dialog->controls.size(), 1u) << line;
        EXPECT_EQ(dialog->controls[0], expected) << line;
    }
}

// Controls stay in script order rather than id order (20 comes before 10). Repeated -1 ids do not
// count as duplicates.
TEST(DialogScript, ControlsKeepTheirOrder) {
    std::string error;
    std::optional<DialogTemplate> dialog =
        CompileDialog(DialogWith("PUSHBUTTON \"b\", 20, 0, 0, 1, 1\n"
                                 "LTEXT \"a\", -1, 0, 0, 1, 1\n"
                                 "LTEXT \"c\", -1, 0, 0, 1, 1\n"
                                 "EDITTEXT 10, 0, 0, 1, 1"),
                      error);
    ASSERT_TRUE(dialog) << error;
    ASSERT_EQ(dialog->controls.size(), 4u);
    EXPECT_EQ(dialog->controls[0].id, 20);
    EXPECT_EQ(dialog->controls[1].text, u"a");
    EXPECT_EQ(dialog->controls[2].text, u"c");
    EXPECT_EQ(dialog->controls[3].id, 10);
}

TEST(DialogScript, BadStatementsAreRefusedWithTheLine) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"LANGUAGE 1033\nx DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", "d.rc:2: expected: number DIALOGEX"},
        {"LANGUAGE 1033\n0 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", "d.rc:2: expected: number DIALOGEX"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1\nBEGIN\nEND\n", "d.rc:2: expected: number DIALOGEX"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 40000\nBEGIN\nEND\n", "d.rc:2: expected a position"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nSTYLE WS_POPUP | WS_NOSUCH\nBEGIN\nEND\n",
         "d.rc:3: expected: STYLE flag | flag ... (unknown style WS_NOSUCH)"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nSTYLE WS_POPUP WS_CAPTION\nBEGIN\nEND\n",
         "d.rc:3: expected: STYLE"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nSTYLE WS_POPUP |\nBEGIN\nEND\n",
         "d.rc:3: expected: STYLE"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nCAPTION Title\nBEGIN\nEND\n",
         "d.rc:3: expected: CAPTION \"text\""},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nFONT \"MS Shell Dlg\"\nBEGIN\nEND\n",
         "d.rc:3: expected: FONT points"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nMENU 3\nBEGIN\nEND\n", "d.rc:3: expected STYLE"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nPUSHBUTTON \"a\" 1, 0, 0, 1, 1\nEND\n",
         "d.rc:4: expected: PUSHBUTTON \"text\", id"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nPUSHBUTTON \"a\", 1, 0, 0, 1\nEND\n",
         "d.rc:4: expected: PUSHBUTTON"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\", IDC_OTHER, 0, 0, 1, 1\nEND\n",
         "d.rc:4: expected: LTEXT \"text\", id, x, y, cx, cy [, style [, exstyle]] (expected a "
         "control id"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\", 65535, 0, 0, 1, 1\nEND\n",
         "d.rc:4: expected: LTEXT"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nEDITTEXT \"a\", 3, 0, 0, 1, 1\nEND\n",
         "d.rc:4: expected: EDITTEXT id"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nEDITTEXT 3, 0, 0, 1, 1, ES_NOSUCH\nEND\n",
         "d.rc:4: expected: EDITTEXT id, x, y, cx, cy [, style [, exstyle]] (unknown style"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nEDITTEXT 3, 0, , 1, 1\nEND\n",
         "d.rc:4: expected: EDITTEXT"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 3, progress, 0, 0, 0, 1, "
         "1\nEND\n",
         "d.rc:4: expected: CONTROL \"text\", id, class, style, x, y, cx, cy [, exstyle] (unknown "
         "class progress"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 3, \"Static\", 0, 0, 1, "
         "1\nEND\n",
         "d.rc:4: expected: CONTROL"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nLISTVIEW 3, 0, 0, 1, 1\nEND\n",
         "d.rc:4: unknown control statement LISTVIEW"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\", 3, 0, 0, 1, 1\n"
         "EDITTEXT 3, 0, 0, 1, 1\nEND\n",
         "d.rc:5: control id 3 used twice"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"open, 3, 0, 0, 1, 1\nEND\n",
         "d.rc:4: string without closing quote"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"\xC3\x28\", 3, 0, 0, 1, 1\nEND\n",
         "d.rc:4: expected: LTEXT"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nLTEXT \"a\", 3, 0, 0, 1, 1\n",
         "d.rc:4: dialog without END"},
        {"LANGUAGE 1033\n7 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n7 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n",
         "d.rc:5: dialog 7 defined twice"},
        {"7 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n", "d.rc:1: LANGUAGE must come before"},
    };
    // Each case uses a fresh compiler, so ids defined by one script cannot trigger "defined twice"
    // in the next.
    for (const auto& [script, message] : cases) {
        ResourceScriptCompiler compiler;
        EXPECT_FALSE(compiler.AddScript(script, "d.rc")) << script;
        EXPECT_NE(compiler.Error().find(message), std::string::npos)
            << script << "\ngave: " << compiler.Error();
    }
}

// Both scripts go into one compiler, and dialog 7 appears under 1033 and 1031. The two resources
// show that the "defined twice" check counts language as well as id.
TEST(DialogScript, TheSameDialogInAnotherLanguageIsAnotherResource) {
    ResourceScriptCompiler compiler;
    ASSERT_TRUE(compiler.AddScript(DialogWith("LTEXT \"a\", 3, 0, 0, 1, 1"), "en.rc"))
        << compiler.Error();
    ASSERT_TRUE(compiler.AddScript("LANGUAGE 1031\n7 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n", "de.rc"))
        << compiler.Error();
    EXPECT_EQ(compiler.Resources().size(), 2u);
}

TEST(DialogScript, StringTablesStillReadCommasAsAMistake) {
    // Separators are words of their own now; a string line with one is still refused.
    ResourceScriptCompiler compiler;
    EXPECT_FALSE(compiler.AddScript("LANGUAGE 1033\nSTRINGTABLE\nBEGIN\n1, \"x\"\nEND\n", "s.rc"));
    EXPECT_NE(compiler.Error().find("s.rc:4: expected: number \"text\""), std::string::npos)
        << compiler.Error();
}

}  // namespace
