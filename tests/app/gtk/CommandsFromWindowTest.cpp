#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/gtk/PrivateDisplay.h"
#include "tests/app/posix/BuiltProgram.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TemporaryFolder.h"

// The program `quorvane` runs each command from its main window, as its button or Help menu
// item would, in the test mode (QUORVANE_TEST_COMMAND): the command's dialog prints what it
// shows and closes, and the window closes once the command has ended.
namespace {

namespace fs = std::filesystem;

std::string Quoted(const fs::path& path) {
    // Single quotes keep spaces in temporary paths together on the shell command line.
    return "'" + path.string() + "'";
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

std::string Content(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class CommandsFromWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.Started()) << display.Failure();
        ASSERT_FALSE(home.Path().empty());
        ASSERT_FALSE(files.Path().empty());
        fs::create_directories(runtime);
        // Mode 0700, as the XDG base directory rules require of a runtime folder.
        chmod(runtime.c_str(), 0700);
        fs::create_directories(bin);
        // The desktop's opener, standing in: it notes what it was asked to open.
        std::ofstream(bin / "xdg-open")
            << "#!/bin/sh\nprintf '%s' \"$1\" > " << Quoted(opened) << ".part && mv "
            << Quoted(opened) << ".part " << Quoted(opened) << "\n";
        chmod((bin / "xdg-open").c_str(), 0755);
        // Made by the built program's encrypt command from the sample XML, so every test starts
        // with a report the window can show.
        BuiltProgramRun made = RunBuiltProgram("encrypt '" + std::string(QUORVANE_SAMPLES) +
                                               "/report.xml' --output " + Quoted(report));
        ASSERT_EQ(made.status, 0) << made.output;
    }

    BuiltProgramRun Run(const std::string& command, const std::string& more = "") const {
        return RunProgram(display.Environment() + " HOME=" + Quoted(home.Path()) +
                              " XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME="
                              " XDG_RUNTIME_DIR=" +
                              Quoted(runtime) + " PATH=" + Quoted(bin) +
                              ":/usr/bin:/bin LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory"
                              " QUORVANE_TEST_WINDOWS=1 QUORVANE_TEST_COMMAND=" +
                              command + " " + more,
                          QUORVANE_PROGRAM, Quoted(report));
    }

    PrivateDisplay display;
    // Members are built in declaration order, so report, runtime, bin and opened can use
    // files.Path() because files is declared before them.
    TemporaryFolder home{"quorvane-commands-home"};
    TemporaryFolder files{"quorvane-commands-files"};
    const fs::path report = files.Path() / "shown.qvr";
    const fs::path runtime = files.Path() / "runtime";
    const fs::path bin = files.Path() / "bin";
    const fs::path opened = files.Path() / "opened";
};

TEST_F(CommandsFromWindowTest, EachCommandsDialogOpensFromTheMainWindowAndCloses) {
    // One server serves all the cases. Only check-for-updates points at it, so exactly one request
    // is expected at the end.
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "<RESULT>Latest</RESULT>")});
    const struct {
        const char* command;
        std::string more;
        std::vector<std::string> lines;
    } cases[] = {
        {"about", "", {"dialog 170 caption \"About Veltrona Quorvane Standard\""}},
        {"send",
         "",
         {"dialog 152 caption \"Send To Veltrona\"", "\"Name (optional):\"", "control button at"}},
        {"check-for-updates",
         "QUORVANE_TEST_UPDATE_SERVER=" + server.Url(),
         {"dialog 175 caption \"Veltrona Quorvane Standard\"",
          "\"You are using the latest version of Veltrona Quorvane Standard.\""}},
        {"save-as",
         "QUORVANE_TEST_FILE=",
         {"file-chooser save title \"Save As\" folder \"" + home.Path().string() +
          "/Documents/Veltrona/Quorvane/Reports\" name \"QVR_"}},
        {"open",
         "QUORVANE_TEST_FILE=",
         {"file-chooser open title \"Open\" folder \"" + home.Path().string() + "/Documents"}},
        {"elsewhere", "", {"command elsewhere unknown"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        BuiltProgramRun run = Run(c.command, c.more);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Contains(run.output, "window 102 shown\n")) << run.output;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(Contains(run.output, line)) << line << "\n" << run.output;
        }
        // An unknown command prints no done line, yet the program still exits with status 0.
        if (std::string(c.command) != "elsewhere") {
            EXPECT_TRUE(Contains(run.output, std::string("command ") + c.command + " done\n"))
                << run.output;
        }
    }
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(CommandsFromWindowTest, SaveAsWritesTheReportWhereTheUserChose) {
    const fs::path chosen = files.Path() / "kept" / "mine";
    fs::create_directories(chosen.parent_path());
    BuiltProgramRun run = Run("save-as", "QUORVANE_TEST_FILE=" + Quoted(chosen));
    EXPECT_EQ(run.status, 0) << run.output;
    // The save adds .qvr to the chosen name.
    ASSERT_TRUE(fs::exists(files.Path() / "kept" / "mine.qvr")) << run.output;
    // The window saves the report it shows: the file opens as a report again.
    BuiltProgramRun reopened =
        RunBuiltProgram("decrypt " + Quoted(files.Path() / "kept" / "mine.qvr") + " --output " +
                        Quoted(files.Path() / "mine.xml"));
    EXPECT_EQ(reopened.status, 0) << reopened.output;
    EXPECT_NE(Content(files.Path() / "mine.xml").find("QVR_Version"), std::string::npos);
}

// A scan in the window, saved: its maker-software section names the desktop program itself.
TEST_F(CommandsFromWindowTest, AScannedReportNamesTheDesktopProgramAsItsOwn) {
    const fs::path chosen = files.Path() / "scanned.qvr";
    // No report argument and a snapshot machine are given, so the window starts from a scan of the
    // snapshot, and save-as then saves that scan.
    BuiltProgramRun run = RunProgram(
        display.Environment() + " HOME=" + Quoted(home.Path()) +
            " XDG_CONFIG_HOME= XDG_DATA_HOME= XDG_CACHE_HOME= XDG_RUNTIME_DIR=" + Quoted(runtime) +
            " PATH=" + Quoted(bin) +
            ":/usr/bin:/bin LC_ALL=C.UTF-8 GSETTINGS_BACKEND=memory QUORVANE_TEST_WINDOWS=1"
            " QUORVANE_TEST_COMMAND=save-as QUORVANE_TEST_FILE=" +
            Quoted(chosen) + " QUORVANE_MACHINE='" + std::string(QUORVANE_SNAPSHOTS) +
            "/full.json'",
        QUORVANE_PROGRAM, "");
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_TRUE(fs::exists(chosen)) << run.output;
    // The name offered is that of the snapshot's computer, not of the one that scanned it.
    EXPECT_TRUE(Contains(run.output, "name \"QVR_WS-0042.corp.example.com_")) << run.output;
    BuiltProgramRun reopened = RunBuiltProgram("decrypt " + Quoted(chosen) + " --output " +
                                               Quoted(files.Path() / "scanned.xml"));
    ASSERT_EQ(reopened.status, 0) << reopened.output;
    const std::string text = Content(files.Path() / "scanned.xml");
    // The maker section must hold the canonical path of the built program that made the scan.
    EXPECT_NE(text.find(fs::canonical(QUORVANE_PROGRAM).string()), std::string::npos);
}

TEST_F(CommandsFromWindowTest, HelpWritesTheGuideIntoThePrivateFolderAndOpensIt) {
    BuiltProgramRun run = Run("help");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "command help done\n")) << run.output;
    // Polls for up to about 30 s, because the opener can finish after the program has exited.
    for (int i = 0; i < 3000 && !fs::exists(opened); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const fs::path guide = runtime / "quorvane" / "QVSHelpEng.html";
    EXPECT_EQ(Content(opened), guide.string());
    // Here the program's own English guide resource is written, so the file is HTML.
    EXPECT_NE(Content(guide).find("<html"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(stat((runtime / "quorvane").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
