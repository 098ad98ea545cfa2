/*
 * Tests WriteHelpFile, which looks up the help guide for a UI language in a resource module,
 * writes its bytes into a folder under a language-specific file name, and returns the path or
 * nothing. A small in-memory module holds an English guide under the help resource type, a Spanish
 * one under a type named "chm", and a German entry of another type with the same resource name.
 * The fixture gives each test its own temporary folder.
 */
#include "app/desktop/HelpFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "localisation/Localisation.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

// The zero and 0xFF bytes mean that reading back in binary mode and comparing shows nothing was
// cut at a null or changed on the way to disk.
const unsigned char kEnglishGuide[] = {'I', 'T', 'S', 'F', 0, 1, 0xFF};
// A compiled help file in English; the Spanish guide is an HTML document.
const unsigned char kSpanishGuide[] = {'<', 'h', 't', 'm', 'l', '>'};
// A single byte under a type that is not the help type; the German case must not pick it up.
const unsigned char kNotAGuide[] = {'x'};

// Guides in English and Spanish only, beside a resource of the same number of another type.
const ResourceEntry kEntries[] = {
    {desktop::kHelpResourceType, desktop::kHelpResourceName, kUiEnglish, kEnglishGuide,
     sizeof kEnglishGuide},
    {ResourceKey::Name("chm"), desktop::kHelpResourceName, kUiSpanish, kSpanishGuide,
     sizeof kSpanishGuide},
    {resource_type::RcData, desktop::kHelpResourceName, kUiGerman, kNotAGuide, sizeof kNotAGuide},
};
const ResourceModule kModule{kEntries};

// Reads the whole file in binary mode so the bytes compare exactly with the resource data.
std::string Content(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HelpFileTest : public ::testing::Test {
protected:
    // Declared before folder_ so it is built first, since folder_ is a reference into it.
    TemporaryFolder test_{"help-file"};
    const fs::path& folder_ = test_.Path();
};

TEST_F(HelpFileTest, TheGuideOfTheUiLanguageOnlyIsWrittenUnderItsName) {
    const struct {
        std::uint16_t language;
        const char* name;  // nullptr: nothing is written
        std::string bytes;
    } cases[] = {
        {kUiEnglish, "QVSHelpEng.chm",
         std::string(reinterpret_cast<const char*>(kEnglishGuide), sizeof kEnglishGuide)},
        {kUiSpanish, "QVSHelpSpa.html", "<html>"},
        // No guide in these languages, and no other language's guide in their place.
        {kUiGerman, nullptr, ""},
        {kUiFrench, nullptr, ""},
        {kUiJapanese, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        std::optional<std::string> path =
            desktop::WriteHelpFile(kModule, c.language, folder_.string());
        // A null name marks a language without a guide, for which WriteHelpFile must return
        // nothing.
        if (!c.name) {
            EXPECT_FALSE(path);
            continue;
        }
        ASSERT_TRUE(path);
        EXPECT_EQ(fs::path(*path), folder_ / c.name);
        EXPECT_EQ(Content(*path), c.bytes);
    }
    // After all five languages only the English and Spanish files exist, so the languages without
    // a guide wrote nothing, not even an empty file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(HelpFileTest, TheGuideWrittenBeforeIsReplaced) {
    // The old content is longer than "<html>", so the check also shows the file is truncated, not
    // overwritten in place.
    std::ofstream(folder_ / "QVSHelpSpa.html") << "an older and longer guide";
    ASSERT_TRUE(desktop::WriteHelpFile(kModule, kUiSpanish, folder_.string()));
    EXPECT_EQ(Content(folder_ / "QVSHelpSpa.html"), "<html>");
}

// Three ways the write fails: a folder that does not exist, an empty folder path, and a directory
// standing where the file should be written.
TEST_F(HelpFileTest, AFolderThatCannotBeWrittenGivesNothing) {
    EXPECT_FALSE(desktop::WriteHelpFile(kModule, kUiEnglish, (folder_ / "missing").string()));
    EXPECT_FALSE(desktop::WriteHelpFile(kModule, kUiEnglish, ""));
    fs::create_directory(folder_ / "QVSHelpEng.chm");
    EXPECT_FALSE(desktop::WriteHelpFile(kModule, kUiEnglish, folder_.string()));
}

}  // namespace
