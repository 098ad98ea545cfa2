/*
 * Checks that ExportReportHtml writes every viewer page for a readable report, writes the error
 * page for an unreadable one, and refuses a folder it cannot make or whose files it may not
 * replace. Each test works in an "out" folder under a folder named after the process id, so the
 * inputs and outside files can sit beside "out", and TearDown removes all of them together.
 */
#include "viewer/HtmlExport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "localisation/Localisation.h"
#include "viewer/ViewerPages.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class HtmlExportTest : public testing::Test {
protected:
    void SetUp() override {
        // The English UI language makes the error caption that the tests compare predictable.
        OverrideUiLanguage(kUiEnglish);
        folder = fs::temp_directory_path() / ("html-export-" + std::to_string(getpid())) / "out";
    }
    void TearDown() override { fs::remove_all(folder.parent_path()); }

    fs::path folder;
};

// Begins with a byte order mark, holds a workstation name made of escaped markup, and holds one
// Process asset named bash.
const char16_t kReport[] =
    u"\uFEFF<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<ForSupport Value=\"False\"/>\r\n"
    u"\t\t<Wrkst_Name Value=\"ws &lt;b&gt;one&lt;/b&gt;\"/>\r\n\t</Report>\r\n"
    u"\t<Machine AvailMem=\"512\">\r\n\t\t<Class ClassName=\"Process\">\r\n"
    u"\t\t\t<pseudo_Asset Name=\"bash\">\r\n\t\t\t\t<Caption Value=\"bash\"/>\r\n"
    u"\t\t\t</pseudo_Asset>\r\n\t\t</Class>\r\n\t</Machine>\r\n</_>\r\n";

TEST_F(HtmlExportTest, AReportIsWrittenIntoItsPagesBesideEveryPicture) {
    std::string problem;
    ASSERT_EQ(ExportReportHtml(kReport, folder, 0, problem), HtmlExportResult::Shown) << problem;
    for (const ViewerPage& page : ViewerPages()) {
        EXPECT_TRUE(fs::exists(folder / page.fileName)) << page.fileName;
    }
    std::string index = ReadFile(folder / "index.html");
    EXPECT_NE(index.find("src=\"QVR_Index.htm\""), std::string::npos) << index;
    EXPECT_NE(index.find("src=\"QVS-Banner.html\""), std::string::npos) << index;

    std::string contents = ReadFile(folder / "Contents.htm");
    EXPECT_NE(contents.find("id=\"summary\""), std::string::npos);
    EXPECT_NE(contents.find("ws &lt;b&gt;one&lt;/b&gt;"), std::string::npos) << "values stay text";
    // The escaped name must not turn into real markup on the page.
    EXPECT_EQ(contents.find("<b>one"), std::string::npos);
    std::string tree = ReadFile(folder / "xmlTree.htm");
    EXPECT_NE(tree.find("id=\"Summary\""), std::string::npos);
    EXPECT_NE(tree.find("bash1"), std::string::npos) << "the process entry, by name and position";
}

TEST_F(HtmlExportTest, AReportThatCannotBeReadShowsTheErrorPage) {
    std::string problem;
    // The Report element is never closed, so the stylesheet cannot read it, yet index.html is
    // still written and points at the error page.
    ASSERT_EQ(ExportReportHtml(u"<_><Report></_>", folder, 0, problem),
              HtmlExportResult::StylesheetFailed);
    EXPECT_NE(ReadFile(folder / "index.html").find("src=\"QVR_Err.htm\""), std::string::npos);
    std::string error = ReadFile(folder / "QVR_Err.htm");
    EXPECT_NE(error.find("<caption>Error viewing report</caption>"), std::string::npos) << error;
}

TEST_F(HtmlExportTest, AFolderThatCannotBeMadeIsSaid) {
    fs::create_directories(folder.parent_path());
    // A regular file where "out" should be makes it impossible to create "out/inside", and the
    // problem text must name that path.
    std::ofstream(folder) << "a file where the folder should be";
    std::string problem;
    EXPECT_EQ(ExportReportHtml(kReport, folder / "inside", 0, problem),
              HtmlExportResult::NotWritten);
    EXPECT_NE(problem.find("inside"), std::string::npos) << problem;
}

// The folder is the exported view's alone: its input, a link found there (to the input or to
// anything else) or anything that is not a regular file stops the export before any file is
// written, and is left as it is.
enum class InTheWay { Input, LinkToInput, LinkElsewhere, Folder };

TEST_F(HtmlExportTest, NeverWritesOverItsInputNorThroughALinkInTheFolder) {
    const fs::path outside = folder.parent_path() / "outside.txt";
    const struct {
        const char* name;
        const char* page;  // one of the files the export writes
        InTheWay kind;
        const char* said;
    } cases[] = {
        {"the input as a page", "Contents.htm", InTheWay::Input, "will not write over the input"},
        {"the input as the first page", "index.html", InTheWay::Input,
         "will not write over the input"},
        {"a link to the input", "xmlTree.htm", InTheWay::LinkToInput,
         "will not write over the input"},
        {"a link elsewhere", "index.html", InTheWay::LinkElsewhere, "symbolic link"},
        {"a folder", "Contents.htm", InTheWay::Folder, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from nothing, so no earlier case's link or folder is left in the way.
        fs::remove_all(folder.parent_path());
        fs::create_directories(folder);
        std::ofstream(outside) << "outside";
        fs::path input = folder.parent_path() / "report.xml";
        const fs::path page = folder / c.page;
        // Input makes the page path itself the input, and the other cases put a link to the input,
        // a link to the outside file, or a folder at the page path.
        switch (c.kind) {
            case InTheWay::Input:
                input = page;
                break;
            case InTheWay::LinkToInput:
                fs::create_symlink(input, page);
                break;
            case InTheWay::LinkElsewhere:
                fs::create_symlink(outside, page);
                break;
            case InTheWay::Folder:
                fs::create_directory(page);
                break;
        }
        // For LinkToInput this writes through the link into report.xml; for Input it creates the
        // page file with the input's text.
        std::ofstream(input) << "the input";
        std::string problem;
        // The input path is passed so that the export can tell that it must not be overwritten.
        EXPECT_EQ(ExportReportHtml(kReport, folder, 0, problem, input.string()),
                  HtmlExportResult::NotWritten);
        EXPECT_NE(problem.find(c.said), std::string::npos) << problem;
        EXPECT_EQ(ReadFile(input), "the input");
        EXPECT_EQ(ReadFile(outside), "outside");
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) {
            ++entries;
        }
        // The only entry left is the obstruction, whether input, link or folder, so no page was
        // written beside it.
        EXPECT_EQ(entries, 1u) << "nothing written";
    }
}

}  // namespace
