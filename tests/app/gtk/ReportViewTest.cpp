// The desktop program opening a report file, checked from inside its report view by the
// program's own test mode (QUORVANE_TEST_VIEW): the frames filled with the HTML the export
// writes, a click in the tree showing its section, the error page when a stylesheet fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/app/gtk/PrivateDisplay.h"
#include "tests/app/posix/BuiltProgram.h"
#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class ReportViewGuiTest : public testing::Test {
protected:
    static void SetUpTestSuite() { display = new PrivateDisplay(); }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(display->Started()) << display->Failure();
        ASSERT_FALSE(folder.Path().empty());
        fs::create_directories(folder.Path() / "data");
    }

    // The user's folders are the test's own: opening a report makes the key container.
    std::string Home() const {
        return "HOME='" + folder.Path().string() + "' XDG_DATA_HOME='" +
               (folder.Path() / "data").string() + "' LANG=C LC_ALL= LC_MESSAGES=";
    }

    // The report text `text` stored as a report file, as the program saves one.
    fs::path ReportFile(const std::string& name, const std::string& text) {
        fs::path source = folder.Path() / (name + ".xml");
        std::ofstream(source, std::ios::binary) << text;
        fs::path report = folder.Path() / (name + ".qvr");
        BuiltProgramRun run =
            RunProgram(Home(), QUORVANE_CLI,
                       "encrypt '" + source.string() + "' --output '" + report.string() + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        return report;
    }

    // The program opening `report` in its test mode; `picture` receives its window.
    BuiltProgramRun Show(const fs::path& report, const fs::path& picture = {}) {
        std::string environment = display->Environment() + " " + Home() + " QUORVANE_TEST_VIEW=1";
        if (!picture.empty()) {
            environment += " QUORVANE_TEST_SCREENSHOT='" + picture.string() + "'";
        }
        BuiltProgramRun run =
            RunProgram(environment, QUORVANE_PROGRAM, "'" + report.string() + "' 2>&1");
        run.output.insert(0, "\n");  // every line of it then starts after a line end
        return run;
    }

    static PrivateDisplay* display;
    TemporaryFolder folder{"report-view-gui"};
};

PrivateDisplay* ReportViewGuiTest::display = nullptr;

TEST_F(ReportViewGuiTest, AReportFileIsShownAndATreeClickShowsItsSection) {
    // The picture is kept beside the build as an artefact of the run.
    fs::path picture = fs::path(QUORVANE_GUI_ARTEFACTS) / "report-view.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);
    BuiltProgramRun run = Show(ReportFile("full", ReadFile(QUORVANE_REPORTS "/full.xml")), picture);

    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* line :
         {"\nshown\n", "\nfilled\n", "\ndrawn\n", "\npage report\n", "\ntree same\n",
          "\nbody same\n", "\nmissing refused\n", "\nscript none\n"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
    }
    // Another section than the summary is shown, and the summary hidden.
    std::smatch click;
    ASSERT_TRUE(std::regex_search(run.output, click, std::regex("\nclick (\\S+) (\\S+) (\\S+)\n")))
        << run.output;
    EXPECT_NE(click[1], "summary");
    EXPECT_EQ(click[2], "block") << run.output;
    EXPECT_EQ(click[3], "none") << run.output;
    EXPECT_EQ(ReadFile(picture).substr(0, 8), "\x89PNG\r\n\x1a\n") << "a picture of the window";
}

// Values that try to become markup or script stay text in both frames.
TEST_F(ReportViewGuiTest, HostileValuesStayText) {
    BuiltProgramRun run = Show(ReportFile("hostile", ReadFile(QUORVANE_REPORTS "/hostile.xml")));
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* line :
         {"\npage report\n", "\ntree same\n", "\nbody same\n", "\nscript none\n"}) {
        EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
    }
}

// A report text that is not well-formed XML (its root never closed) is one the stylesheets
// reject: the program opens it, and the view shows the error page with its table.
TEST_F(ReportViewGuiTest, AReportTheStylesheetsRejectShowsTheErrorPage) {
    std::string text = ReadFile(QUORVANE_REPORTS "/full.xml");
    std::size_t end = text.rfind("</_>");
    ASSERT_NE(end, std::string::npos);
    BuiltProgramRun run = Show(ReportFile("unclosed", text.substr(0, end)));

    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\npage error\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\nerror same Error viewing report\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("\npage report\n"), std::string::npos) << run.output;
}

}  // namespace
