/*
 * Tests ResourceScriptCompiler. AddScript parses a script, which must open with LANGUAGE, into
 * resources, or refuses it with a "file:line:" message in Error(). STRINGTABLE entries are packed
 * into blocks of sixteen length-counted UTF-16 strings, which StringFromBlock reads back. Named
 * resources read files relative to the script's folder, and BITMAP and ICON files are checked
 * before they are accepted.
 */
#include "resources/compiler/ResourceScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/StringBlock.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::span<const unsigned char> Bytes(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

const CompiledResource* FindBlock(const std::vector<CompiledResource>& resources,
                                  std::uint16_t language, std::uint16_t block) {
    for (const CompiledResource& resource : resources) {
        // String blocks are stored under numeric type 6, with the block number as their name.
        if (resource.type == ScriptKey{6, ""} && resource.name == ScriptKey{block, ""} &&
            resource.language == language) {
            return &resource;
        }
    }
    return nullptr;
}

// A string id goes to block id / 16 + 1 at position id % 16: 15 is block 1, position 15, and 16 is
// block 2, position 0.
TEST(ResourceScript, StringsGoIntoBlocksOfSixteenCountedStrings) {
    ResourceScriptCompiler compiler;
    ASSERT_TRUE(
        compiler.AddScript("LANGUAGE 1031\n"
                           "STRINGTABLE\n"
                           "BEGIN\n"
                           "  // a comment line\n"
                           "  15 \"f\xC3\xBCnfzehn\"   // and a trailing one\n"
                           "  16 \"line\\none \\\"two\\\" \\\\ \\t\"\n"
                           "END\n",
                           "de.rc"))
        << compiler.Error();
    std::vector<CompiledResource> resources = compiler.Resources();
    ASSERT_EQ(resources.size(), 2u);

    const CompiledResource* first = FindBlock(resources, 1031, 1);
    ASSERT_NE(first, nullptr);
    // Fifteen empty strings, then "fünfzehn": 16 lengths and 8 code units.
    EXPECT_EQ(first->bytes.size(), 2u * 16 + 2u * 8);
    EXPECT_EQ(StringFromBlock(Bytes(first->bytes), 15), u"f\u00fcnfzehn");
    EXPECT_EQ(StringFromBlock(Bytes(first->bytes), 0), u"");

    const CompiledResource* second = FindBlock(resources, 1031, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(StringFromBlock(Bytes(second->bytes), 0), u"line\none \"two\" \\ \t");
}

TEST(ResourceScript, BadScriptsAreRefusedWithTheLine) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"STRINGTABLE\nBEGIN\n1 \"x\"\nEND\n", "s.rc:1: LANGUAGE must come before"},
        {"LANGUAGE 1033\nSTRINGTABLE\nBEGIN\n1 \"x\\q\"\nEND\n", "s.rc:4: unknown escape"},
        {"LANGUAGE 1033\nSTRINGTABLE\nBEGIN\n1 \"open\nEND\n", "s.rc:4: string without"},
        {"LANGUAGE 1033\nSTRINGTABLE\nBEGIN\n1 \"a\"\n1 \"b\"\nEND\n", "s.rc:5: string 1 defined"},
        {"LANGUAGE 1033\nSTRINGTABLE\nBEGIN\n1048560 \"x\"\nEND\n", "s.rc:4: string id out"},
        {"LANGUAGE 1033\nSTRINGTABLE\nBEGIN\n1 \"x\"\n", "STRINGTABLE without END"},
        {"LANGUAGE 1033\nSTRINGTABLE\n1 \"x\"\n", "s.rc:3: BEGIN expected"},
        {"LANGUAGE 1033\nSTRINGTABLE\nBEGIN\nx \"y\"\nEND\n", "s.rc:4: expected: number"},
        {"LANGUAGE 1033\nSTRINGTABLE\nBEGIN\n1 \"\xC3\x28\"\nEND\n", "s.rc:4: text is not UTF-8"},
        {"LANGUAGE english\n", "s.rc:1: expected: LANGUAGE number"},
        {"LANGUAGE 1033\n186 XSL\n", "s.rc:2: expected: name TYPE"},
        {"LANGUAGE 1033\n186 XSL \"no-such-file.xsl\"\n", "s.rc:2: cannot read"},
    };
    for (const auto& [script, message] : cases) {
        ResourceScriptCompiler compiler;
        EXPECT_FALSE(compiler.AddScript(script, "s.rc")) << script;
        EXPECT_NE(compiler.Error().find(message), std::string::npos)
            << script << "\ngave: " << compiler.Error();
    }
}

TEST(ResourceScript, FilesAreReadBesideTheScript) {
    namespace fs = std::filesystem;
    TemporaryFolder temporary("rc-test");
    ASSERT_FALSE(temporary.Path().empty());
    const fs::path& folder = temporary.Path();
    fs::create_directories(folder / "pages");
    std::ofstream(folder / "pages" / "tree.xsl", std::ios::binary) << "<xsl/>";

    ResourceScriptCompiler compiler;
    std::string script =
        "LANGUAGE 1036\n186 XSL \"pages/tree.xsl\"\nQVR_Index.htm HTML "
        "\"pages/tree.xsl\"\n";
    ASSERT_TRUE(compiler.AddScript(script, (folder / "fr.rc").string())) << compiler.Error();
    // Type names compare without regard to case, so "xsl" repeats the stored "XSL". The refused
    // script adds nothing, and the first script's two resources remain.
    EXPECT_FALSE(compiler.AddScript("LANGUAGE 1036\n186 xsl \"pages/tree.xsl\"\n",
                                    (folder / "again.rc").string()))
        << "the same type, name and language twice";

    std::vector<CompiledResource> resources = compiler.Resources();
    ASSERT_EQ(resources.size(), 2u);
    // A named type is stored uppercased with number 0, and the HTML keyword becomes numeric type
    // 23. Names are uppercased too.
    EXPECT_EQ(resources[0].type, (ScriptKey{0, "XSL"}));
    EXPECT_EQ(resources[0].name, (ScriptKey{186, ""}));
    EXPECT_EQ(resources[0].language, 1036);
    EXPECT_EQ(resources[0].bytes, "<xsl/>");
    EXPECT_EQ(resources[1].type, (ScriptKey{23, ""}));
    EXPECT_EQ(resources[1].name, (ScriptKey{0, "QVR_INDEX.HTM"}));
    EXPECT_EQ(compiler.IncludedFiles().size(), 2u);
}

TEST(ResourceScript, PicturesMustBeImagesTheProgramCanDraw) {
    namespace fs = std::filesystem;
    TemporaryFolder temporary("rc-test");
    ASSERT_FALSE(temporary.Path().empty());
    const fs::path& folder = temporary.Path();
    // A PNG image's signature and header chunk, 2 x 1 pixels: all the compiler reads of it.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\0\x02\0\0\0\x01\x08\x06\0\0\0", 29);
    std::ofstream(folder / "logo.png", std::ios::binary) << png;
    std::ofstream(folder / "logo.bmp", std::ios::binary) << "BM not a PNG image";

    const struct {
        const char* script;
        bool accepted;
    } cases[] = {
        {"LANGUAGE 0\n129 BITMAP \"logo.png\"\n", true},
        {"LANGUAGE 0\n129 BITMAP \"logo.bmp\"\n", false},
        // A lone PNG image is not an icon file, whose images the program picks by size.
        {"LANGUAGE 0\n128 ICON \"logo.png\"\n", false},
        {"LANGUAGE 0\n128 ICON \"logo.bmp\"\n", false},
    };
    for (const auto& [script, accepted] : cases) {
        ResourceScriptCompiler compiler;
        EXPECT_EQ(compiler.AddScript(script, (folder / "p.rc").string()), accepted)
            << script << compiler.Error();
        if (!accepted) {
            EXPECT_NE(compiler.Error().find("p.rc:2: "), std::string::npos) << compiler.Error();
        }
    }
}

TEST(StringBlock, CutShortBlocksYieldNothing) {
    // Length 3 but only two code units follow.
    const unsigned char truncated[] = {3, 0, 'a', 0, 'b', 0};
    // Lengths are 16-bit little-endian counts of code units; one running past the end yields an
    // empty string.
    EXPECT_EQ(StringFromBlock(truncated, 0), u"");
    const unsigned char two[] = {1, 0, 'a', 0, 2, 0, 'b', 0, 'c', 0};
    // Position 1 is reached by skipping the first length and its one unit; position 2 lies past
    // the end.
    EXPECT_EQ(StringFromBlock(two, 1), u"bc");
    EXPECT_EQ(StringFromBlock(two, 2), u"");
}

}  // namespace
