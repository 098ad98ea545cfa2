/*
 * Tests label substitution in the resource compiler. ReadLabels parses "key = value" lines into
 * Labels, and SubstituteLabels replaces each @@key@@ in a template with that value escaped for
 * XML. Every refusal must name the labels file. The second test runs the same path through
 * ResourceScriptCompiler: an XSL statement with LABELS fills its template and stores it as
 * UTF-16LE with a byte-order mark, and CheckLabelsUsed, called after all scripts, reports labels
 * that no template consumed.
 */
#include "resources/compiler/LabelledText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/TextEncoding.h"
#include "resources/compiler/ResourceScript.h"
#include "tests/support/TemporaryFolder.h"

namespace {

struct FillCase {
    const char* what;
    const char* templateText;
    const char* labelsText;
    const char* expected;  // null: refused
};

// Traced: in the first case the '#' line is skipped and the label loses its outer blanks. "a@@b
// c@@" stays because "b c" holds a blank, "@@@@" has no key, and "@@x@@@" gives X followed by the
// leftover @.
const FillCase kFillCases[] = {
    {"text and attribute placeholders", "<a title=\"@@t.tip@@\">@@t.label@@</a>",
     "# tree\nt.tip = Say \"hi\"\nt.label =  Caf\xC3\xA9 & <Co>  \n",
     "<a title=\"Say &quot;hi&quot;\">Caf\xC3\xA9 &amp; &lt;Co&gt;</a>"},
    {"apostrophes are escaped for single-quoted attributes", "<b x='@@k@@'/>", "k = it's",
     "<b x='it&apos;s'/>"},
    {"@@ that is no placeholder stays", "a@@b c@@ @@@@ @@x@@@", "x = X", "a@@b c@@ @@@@ X@"},
    {"the same key twice in the template", "@@k@@-@@k@@", "k = v", "v-v"},
    {"a placeholder without a label", "@@known@@ @@unknown@@", "known = k", nullptr},
    {"a key given twice", "@@k@@", "k = one\nk = two", nullptr},
    {"a line without =", "@@k@@", "k = v\njust words", nullptr},
    {"a key with a blank in it", "@@k@@", "k = v\nmy key = w", nullptr},
    {"a brace would turn into an expression", "@@k@@", "k = {count}", nullptr},
    {"text that is not UTF-8", "@@k@@", "k = \xC3", nullptr},
};

TEST(LabelledText, PlaceholdersAreFilledEscapedOrRefused) {
    for (const FillCase& test : kFillCases) {
        SCOPED_TRACE(test.what);
        Labels labels;
        std::string problem;
        std::string output;
        std::set<std::string> used;
        // With &&, SubstituteLabels runs only after ReadLabels succeeds, so a refused case fails
        // in one of the two calls. The placeholder without a label can only be refused in the
        // second.
        bool ok = ReadLabels(test.labelsText, "x.labels", labels, problem) &&
                  SubstituteLabels(test.templateText, labels, "x.labels", output, used, problem);
        if (test.expected) {
            ASSERT_TRUE(ok) << problem;
            EXPECT_EQ(output, test.expected);
        } else {
            EXPECT_FALSE(ok);
            // Whichever call refused, its message must carry the file name passed in, so a build
            // error points at the labels file.
            EXPECT_NE(problem.find("x.labels"), std::string::npos) << problem;
        }
    }
}

// Two templates share one labels file; a label neither uses is an error of the whole build.
TEST(LabelledText, ScriptsStoreFilledTemplatesAsUtf16AndRefuseLabelsLeftBehind) {
    namespace fs = std::filesystem;
    TemporaryFolder temporary("labels-test");
    ASSERT_FALSE(temporary.Path().empty());
    const fs::path& folder = temporary.Path();
    fs::create_directories(folder / "pages");
    // Binary mode writes the "\n" line ends unchanged.
    std::ofstream(folder / "pages" / "tree.xsl", std::ios::binary) << "<t>@@tree.x@@</t>";
    std::ofstream(folder / "pages" / "body.xsl", std::ios::binary) << "<b>@@body.y@@</b>";
    std::ofstream(folder / "pages" / "de.labels", std::ios::binary)
        << "tree.x = B\xC3\xA4ume\nbody.y = K\xC3\xB6rper\n";
    std::ofstream(folder / "pages" / "extra.labels", std::ios::binary)
        << "tree.x = X\nbody.y = Y\nleft.behind = Z\n";

    ResourceScriptCompiler compiler;
    ASSERT_TRUE(
        compiler.AddScript("LANGUAGE 1031\n"
                           "186 XSL \"pages/tree.xsl\" LABELS \"pages/de.labels\"\n"
                           "184 XSL \"pages/body.xsl\" LABELS \"pages/de.labels\"\n",
                           (folder / "de.rc").string()))
        << compiler.Error();
    // Each label of de.labels is consumed by one of the two templates, so none is left over across
    // the build.
    EXPECT_TRUE(compiler.CheckLabelsUsed()) << compiler.Error();
    // Resources keep script order: the 186 template comes first, although 184 is smaller.
    std::vector<CompiledResource> resources = compiler.Resources();
    ASSERT_EQ(resources.size(), 2u);
    EXPECT_EQ(resources[0].bytes, EncodeUtf16LE(u"\uFEFF<t>B\u00E4ume</t>"));
    EXPECT_EQ(resources[1].bytes, EncodeUtf16LE(u"\uFEFF<b>K\u00F6rper</b>"));

    ResourceScriptCompiler onlyTree;
    ASSERT_TRUE(
        onlyTree.AddScript("LANGUAGE 1033\n"
                           "186 XSL \"pages/tree.xsl\" LABELS \"pages/extra.labels\"\n",
                           (folder / "en.rc").string()))
        << onlyTree.Error();
    // Only the tree template reads extra.labels, so body.y and left.behind stay unused and are
    // listed joined by one blank.
    EXPECT_FALSE(onlyTree.CheckLabelsUsed());
    EXPECT_NE(onlyTree.Error().find("body.y left.behind"), std::string::npos) << onlyTree.Error();

    // A labels file that cannot be read fails AddScript itself, before any CheckLabelsUsed.
    ResourceScriptCompiler missingFile;
    EXPECT_FALSE(
        missingFile.AddScript("LANGUAGE 1033\n"
                              "186 XSL \"pages/tree.xsl\" LABELS \"pages/none.labels\"\n",
                              (folder / "en.rc").string()));
    EXPECT_NE(missingFile.Error().find("none.labels"), std::string::npos) << missingFile.Error();
}

}  // namespace
