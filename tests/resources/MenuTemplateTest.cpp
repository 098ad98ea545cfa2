/*
 * Tests menu resources. ResourceScriptCompiler turns a MENU statement holding one POPUP block of
 * MENUITEM lines into a resource of numeric type 4. EncodeMenuTemplate and DecodeMenuTemplate
 * convert between MenuTemplate and those bytes, and LoadMenuTemplate fetches the program's help
 * menu by language. Parse errors must carry "file:line".
 */
#include "resources/MenuTemplate.h"

#include <gtest/gtest.h>

#include "resources/ControlIds.h"
#include "resources/compiler/ResourceScript.h"

namespace {

// Views the string's bytes as unsigned without copying, so the span is valid only while the string
// lives; for a temporary, that is within the same full expression.
std::span<const unsigned char> Bytes(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// The literal is split after the two escaped bytes because a \x escape swallows every following
// hex digit, and "be" would be read into it. The trailing "// first" checks that a comment may
// follow an item.
constexpr char kScript[] =
    "LANGUAGE 1033\n"
    "7 MENU\n"
    "BEGIN\n"
    "    POPUP \"Popup menu\"\n"
    "    BEGIN\n"
    "        MENUITEM \"Help\", 32772   // first\n"
    "        MENUITEM SEPARATOR\n"
    "        MENUITEM \"\xC3\x9C"
    "ber\", 32774\n"
    "    END\n"
    "END\n";

TEST(MenuTemplate, AScriptMenuCompilesAndReadsBack) {
    ResourceScriptCompiler compiler;
    ASSERT_TRUE(compiler.AddScript(kScript, "m.rc")) << compiler.Error();
    std::vector<CompiledResource> resources = compiler.Resources();
    ASSERT_EQ(resources.size(), 1u);
    EXPECT_EQ(resources[0].type, (ScriptKey{4, ""}));
    EXPECT_EQ(resources[0].name, (ScriptKey{7, ""}));
    std::optional<MenuTemplate> menu = DecodeMenuTemplate(Bytes(resources[0].bytes));
    ASSERT_TRUE(menu);
    // {} stands for a separator; the popup holds its three entries in script order.
    EXPECT_EQ(*menu, (MenuTemplate{u"Popup menu", {{32772, u"Help"}, {}, {32774, u"\u00DCber"}}}));
}

// Traced: menu id 0 is refused, an item needs a comma and a nonzero command id, and a second
// top-level POPUP is refused, so a menu holds one popup.
TEST(MenuTemplate, BadMenusAreRefusedWithTheLine) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"LANGUAGE 1033\n0 MENU\n", "m.rc:2: expected: number MENU"},
        {"LANGUAGE 1033\n7 MENU\nPOPUP \"x\"\n", "m.rc:3: BEGIN expected"},
        {"LANGUAGE 1033\n7 MENU\nBEGIN\nMENUITEM \"a\", 1\n", "m.rc:4: expected: POPUP"},
        {"LANGUAGE 1033\n7 MENU\nBEGIN\nPOPUP \"x\"\nBEGIN\nMENUITEM \"a\" 1\n",
         "m.rc:6: expected: MENUITEM"},
        {"LANGUAGE 1033\n7 MENU\nBEGIN\nPOPUP \"x\"\nBEGIN\nMENUITEM \"a\", 0\n",
         "m.rc:6: expected: MENUITEM"},
        {"LANGUAGE 1033\n7 MENU\nBEGIN\nPOPUP \"x\"\nBEGIN\nEND\nPOPUP \"y\"\n",
         "m.rc:7: END of the menu expected"},
        {"LANGUAGE 1033\n7 MENU\nBEGIN\nPOPUP \"x\"\nBEGIN\nEND\n", "menu without END"},
    };
    for (const auto& [script, message] : cases) {
        ResourceScriptCompiler compiler;
        EXPECT_FALSE(compiler.AddScript(script, "m.rc")) << script;
        EXPECT_NE(compiler.Error().find(message), std::string::npos)
            << script << "\ngave: " << compiler.Error();
    }
    ResourceScriptCompiler twice;
    // Repeating menu 7 after kScript makes the whole AddScript fail.
    EXPECT_FALSE(twice.AddScript(
        std::string(kScript) + "7 MENU\nBEGIN\nPOPUP \"x\"\nBEGIN\nEND\nEND\n", "m.rc"));
    EXPECT_NE(twice.Error().find("menu 7 defined twice"), std::string::npos) << twice.Error();
}

TEST(MenuTemplate, CutShortOrTrailingBytesAreRefused) {
    const std::string bytes =
        EncodeMenuTemplate(MenuTemplate{u"Popup", {{1, u"One"}, {}, {2, u"Two"}}});
    // Every shorter prefix, including the empty one, and one extra byte must fail, so decoding
    // succeeds only when the input is consumed to its last byte.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        EXPECT_FALSE(DecodeMenuTemplate(Bytes(bytes.substr(0, size)))) << size;
    }
    EXPECT_FALSE(DecodeMenuTemplate(Bytes(bytes + "x")));
    EXPECT_TRUE(DecodeMenuTemplate(Bytes(bytes)));
}

// The Help button's menu: its commands in order, in English, and every language finds it.
TEST(MenuTemplate, TheProgramHasTheHelpMenu) {
    // Each language must decode to the same texts and command ids.
    for (std::uint16_t language : {1033, 1031, 1036, 1041, 2052, 3082}) {
        std::optional<MenuTemplate> menu =
            LoadMenuTemplate(ProgramResources(), kHelpMenu, language);
        ASSERT_TRUE(menu) << language;
        EXPECT_EQ(*menu, (MenuTemplate{u"Popup menu",
                                       {{command_id::kHelp, u"Help"},
                                        {},
                                        {command_id::kCheckForUpdates, u"Check For Updates"},
                                        {},
                                        {command_id::kAbout, u"About"}}}));
    }
}

}  // namespace
