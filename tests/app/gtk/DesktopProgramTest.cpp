/*
 * Runs the built desktop program on a private display from a scratch folder, and checks how it
 * treats its arguments, a snapshot scan, a cancelled scan and a missing display, judging by the
 * window lines it prints. DialogTextsTest runs the program once per dialog id and language in
 * dialog test mode. It compares the printed lines with the dialog template loaded from the
 * program's resources: the caption comes first, then one line per control in template order. Each
 * control must sit at a non-negative position with a positive size, and show its label only if it
 * is a button, text or group. The send dialog also saves one screenshot per language into the
 * artefacts folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/gtk/DialogBuilder.h"
#include "localisation/Localisation.h"
#include "resources/ControlIds.h"
#include "tests/app/gtk/PrivateDisplay.h"
#include "tests/app/posix/BuiltProgram.h"
#include "tests/support/TemporaryFolder.h"

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The program `quorvane` run on a private display, in a home folder of its own that starts
// empty, telling which windows it showed (QUORVANE_TEST_WINDOWS).
class DesktopProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Started()) << display.Failure();
        ASSERT_FALSE(home.Path().empty());
        ASSERT_FALSE(files.Path().empty());
    }

    std::string Environment(const std::string& more = "") const {
        // The XDG folder variables are emptied, so the program's defaults fall under the test
        // home, which HomeIsEmpty then inspects.
        return display.Environment() + " HOME=" + Quoted(home.Path()) +
               " XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_DOCUMENTS_DIR= LC_ALL=C.UTF-8"
               " QUORVANE_TEST_WINDOWS=1 " +
               more;
    }

    // A report file made by the terminal program, as the program saves one.
    std::filesystem::path MakeReportFile(const std::string& name) const {
        std::filesystem::path report = files.Path() / name;
        BuiltProgramRun made = RunBuiltProgram("encrypt '" + std::string(QUORVANE_SAMPLES) +
                                               "/report.xml' --output " + Quoted(report));
        // EXPECT is used rather than ASSERT because the helper returns a value. A failed make lets
        // the test go on and fail later.
        EXPECT_EQ(made.status, 0);
        return report;
    }

    BuiltProgramRun Run(const std::string& arguments, const std::string& more = "") const {
        // Runs from the files folder, so relative names such as good.qvr resolve there.
        return RunProgram("cd " + Quoted(files.Path()) + " && " + Environment(more),
                          QUORVANE_PROGRAM, arguments);
    }

    bool HomeIsEmpty() const { return std::filesystem::is_empty(home.Path()); }

    PrivateDisplay display;
    TemporaryFolder home{"quorvane-gui-home"};
    TemporaryFolder files{"quorvane-gui-files"};
};

TEST_F(DesktopProgramTest, OpeningAReportFileShowsTheMainWindowWithoutAScan) {
    std::filesystem::path report = MakeReportFile("a.qvr");
    BuiltProgramRun run = Run(Quoted(report));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "window 102 shown\n")) << run.output;
    EXPECT_FALSE(Contains(run.output, "window 132")) << run.output;
}

TEST_F(DesktopProgramTest, EveryArgumentNamesTheFileAndTheLastWins) {
    MakeReportFile("good.qvr");
    std::ofstream(files.Path() / "bad.qvr") << "not a report";
    // Each argument is taken as a file name and only the last one counts. A missing first file is
    // ignored when the last is good, and a bad last file fails even after a good one.
    struct Case {
        std::string arguments;
        bool opened;
    } cases[] = {
        {"missing.qvr good.qvr", true},
        {"good.qvr bad.qvr", false},
        // A flag is a file name too, without its "-".
        {"-good.qvr", true},
        {"--help", false},
        // "/x" is the file x at the root, never a switch.
        {"good.qvr /x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        BuiltProgramRun run = Run(c.arguments);
        // Status 1 when the last file does not open, 0 when the window showed it.
        EXPECT_EQ(run.status, c.opened ? 0 : 1) << run.output;
        EXPECT_EQ(Contains(run.output, "window 102 shown\n"), c.opened) << run.output;
        // A file named is never followed by a scan, even when it cannot be read.
        EXPECT_FALSE(Contains(run.output, "window 132")) << run.output;
    }
    // The file that is there but no report says so in its message.
    EXPECT_TRUE(Contains(Run("good.qvr bad.qvr").output,
                         "message Veltrona Quorvane Standard: Failed to open report."));
}

TEST_F(DesktopProgramTest, AScanOfASnapshotMachineEndsInTheMainWindow) {
    BuiltProgramRun run =
        Run("", "QUORVANE_MACHINE='" + std::string(QUORVANE_SNAPSHOTS) + "/full.json'");
    EXPECT_EQ(run.status, 0) << run.output;
    // The exact output: the window 132 line first, then the main window, with nothing written into
    // the home folder.
    EXPECT_EQ(run.output, "window 132 shown\nwindow 102 shown\n");
    EXPECT_TRUE(HomeIsEmpty());
}

TEST_F(DesktopProgramTest, CancelDuringTheScanEndsWithNothingSaved) {
    BuiltProgramRun run = Run("", "QUORVANE_TEST_CANCEL_SCAN=1 QUORVANE_MACHINE='" +
                                      std::string(QUORVANE_SNAPSHOTS) + "/full.json'");
    EXPECT_EQ(run.status, 0) << run.output;
    // After the cancel only window 132 shows, yet the status is still 0.
    EXPECT_EQ(run.output, "window 132 shown\n");
    EXPECT_TRUE(HomeIsEmpty());
}

TEST_F(DesktopProgramTest, WithoutADisplayOneLineAndStatusTwo) {
    BuiltProgramRun run =
        RunProgram("env -u DISPLAY -u WAYLAND_DISPLAY", QUORVANE_PROGRAM, "report.qvr 2>&1");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "quorvane: cannot open a display; set DISPLAY, or use quorvane-cli\n");
}

// Each dialog of the program built in a language, as the program builds it
// (QUORVANE_TEST_DIALOG), with one screenshot per language kept under the build folder.
class DialogTextsTest : public ::testing::TestWithParam<std::pair<std::uint16_t, const char*>> {};

TEST_P(DialogTextsTest, EachTemplateOpensWithItsTexts) {
    // Each parameter pairs a UI language id with the locale that selects it.
    const auto [language, locale] = GetParam();
    PrivateDisplay display;
    ASSERT_TRUE(display.Started()) << display.Failure();
    std::filesystem::create_directories(QUORVANE_GUI_ARTEFACTS);
    for (std::uint16_t id : {dialog_id::kMainWindow, dialog_id::kProgress, dialog_id::kSend,
                             dialog_id::kUpdateAvailable, dialog_id::kAbout,
                             dialog_id::kUpdateFailed, dialog_id::kLatestVersion}) {
        SCOPED_TRACE(id);
        std::string environment = display.Environment() + " LC_ALL=" + locale +
                                  " QUORVANE_TEST_DIALOG=" + std::to_string(id);
        // Only the send dialog takes a screenshot. It is named from the dialog id and the
        // language, the same name that is checked after the loop.
        if (id == dialog_id::kSend) {
            environment += " QUORVANE_TEST_SCREENSHOT='" + std::string(QUORVANE_GUI_ARTEFACTS) +
                           "/dialog-" + std::to_string(id) + "-" + std::to_string(language) +
                           ".png'";
        }
        // stderr is discarded, so the output holds only the dialog lines.
        BuiltProgramRun run = RunProgram(environment, QUORVANE_PROGRAM, "2>/dev/null");
        ASSERT_EQ(run.status, 0);

        std::optional<DialogTemplate> expected =
            LoadDialogTemplate(ProgramResources(), id, language);
        ASSERT_TRUE(expected);
        std::istringstream lines(run.output);
        std::string line;
        std::getline(lines, line);
        // Everything from " client" onwards is taken from the printed line itself, so only the id,
        // the language and the caption passed through PlainLabel are compared.
        EXPECT_EQ(line, "dialog " + std::to_string(id) + " language " + std::to_string(language) +
                            " caption \"" + PlainLabel(expected->caption) + "\"" +
                            line.substr(line.find(" client")));
        // One printed line per template control, in the template's order. A missing line stops the
        // test.
        for (const DialogControl& control : expected->controls) {
            ASSERT_TRUE(std::getline(lines, line));
            std::istringstream fields(line);
            std::string word;
            unsigned shownId = 0;
            std::string kind;
            int x = -1, y = -1, width = 0, height = 0;
            // The fields are a leading word, the control id, its kind, x, y, width and height. x
            // and y start at -1, so a line that fails to parse fails the position checks.
            fields >> word >> shownId >> kind >> x >> y >> width >> height;
            EXPECT_EQ(shownId, control.id) << line;
            // Drawn where it was placed, at a size.
            EXPECT_GE(x, 0) << line;
            EXPECT_GE(y, 0) << line;
            EXPECT_GT(width, 0) << line;
            EXPECT_GT(height, 0) << line;
            const bool showsText = kind == "button" || kind == "text" || kind == "group";
            const std::string text = line.substr(line.find('"'));
            // Kinds other than button, text and group must print an empty pair of quotes.
            EXPECT_EQ(text, "\"" + (showsText ? PlainLabel(control.text) : std::string()) + "\"")
                << line;
        }
    }
    EXPECT_TRUE(std::filesystem::exists(std::string(QUORVANE_GUI_ARTEFACTS) + "/dialog-152-" +
                                        std::to_string(language) + ".png"));
}

// English and German, each with its UTF-8 locale.
INSTANTIATE_TEST_SUITE_P(Languages, DialogTextsTest,
                         ::testing::Values(std::make_pair(std::uint16_t{kUiEnglish}, "en_US.UTF-8"),
                                           std::make_pair(std::uint16_t{kUiGerman},
                                                          "de_DE.UTF-8")));

}  // namespace
