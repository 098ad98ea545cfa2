/*
 * Drives the main window's commands in-process on a private X display, and checks what each dialog
 * printed together with the files, links and folders the commands leave behind. The fixture starts
 * the display and GTK once per suite. Each test then gets a fresh visible top-level window,
 * English as the UI language, and scoped environment variables. Run sets the command name,
 * captures stdout around the command and returns it. LoopWatch and SendDialogUser work through
 * GLib timeouts that fire while a command keeps the main loop turning: the first sees that the
 * window keeps being served while it is insensitive, the second clicks through the send dialog as
 * a user would. Tests that need the desktop opener put a shell script on PATH that writes its
 * argument to a file, and then poll for that file.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>

#include "app/desktop/HelpFile.h"
#include "app/desktop/WindowTexts.h"
#include "app/gtk/GtkMessageUi.h"
#include "app/gtk/HelpCommand.h"
#include "app/gtk/MainWindowCommands.h"
#include "base/TextEncoding.h"
#include "files/ProgramVersion.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "tests/app/gtk/PrivateDisplay.h"
#include "tests/app/gtk/testable/EnvironmentTestHooks.h"
#include "tests/platform/mail/MailTestHome.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScopedVariables.h"
#include "tests/support/TemporaryFolder.h"

// The commands of the main window run in this process on a private X server, in the test mode
// the program's gui tests use: each dialog prints what it shows and closes itself, each file
// chooser chooses the file QUORVANE_TEST_FILE names.
namespace {

namespace fs = std::filesystem;
namespace commands = main_window_commands;

class CommandDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Made once for the whole suite and deleted in TearDownTestSuite. A failure to start is
        // reported by each test's SetUp, so every test fails with the display's reason.
        display = new PrivateDisplay();
        if (display->Started()) {
            display->Enter();
            // The file chooser keeps its settings in memory, never in the user's.
            setenv("GSETTINGS_BACKEND", "memory", 1);
            // gtk_init_check returns false instead of aborting when no display can be opened, and
            // that result is kept in ready for SetUp to assert.
            ready = gtk_init_check(nullptr, nullptr);
        }
        EnvironmentTestHooks::Installed();
    }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(display->Started()) << display->Failure();
        ASSERT_TRUE(ready);
        // Each test starts in English. Tests that switch language rely on TearDown to switch back,
        // so a language case cannot leak into the next test.
        OverrideUiLanguage(kUiEnglish);
        // Turns on the test mode in which dialogs print what they show, so commands return without
        // a real user.
        variables_.Set("QUORVANE_TEST_WINDOWS", "1");
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_widget_show(window_);
    }
    void TearDown() override {
        gtk_widget_destroy(window_);
        OverrideUiLanguage(kUiEnglish);
    }

    GtkWindow* Window() const { return GTK_WINDOW(window_); }

    // Runs `command` with its name set as the test mode's, and returns what it printed.
    template <typename Command>
    std::string Run(const char* name, Command command) {
        // Each call overwrites the command name, so one test can run several commands in turn.
        variables_.Set("QUORVANE_TEST_COMMAND", name);
        // This capture redirects the process's stdout. The command must finish before
        // GetCapturedStdout ends the capture.
        testing::internal::CaptureStdout();
        command();
        return testing::internal::GetCapturedStdout();
    }

    static bool Contains(const std::string& output, const std::string& line) {
        // A plain substring test: a line matches wherever it sits in the output, so the tests
        // check presence, not order.
        return output.find(line) != std::string::npos;
    }

    static PrivateDisplay* display;
    static bool ready;
    ScopedVariables variables_;
    GtkWidget* window_ = nullptr;
};

PrivateDisplay* CommandDialogsTest::display = nullptr;
bool CommandDialogsTest::ready = false;

// Counts the window's main-loop turns made while the window takes no input: turns made while a
// command's network work runs.
struct LoopWatch {
    explicit LoopWatch(GtkWindow* window) : watched(window) {
        // Polls every 5 ms on the default main context. A tick runs only while some loop is
        // iterated, so a count above zero shows that the command kept the loop turning.
        source = g_timeout_add(5, Tick, this);
    }
    // The source must be removed on destruction, because Tick holds a raw pointer to this object.
    ~LoopWatch() { g_source_remove(source); }
    static gboolean Tick(gpointer data) {
        auto* watch = static_cast<LoopWatch*>(data);
        // Only ticks that find the window insensitive are counted, that is, ticks while a command
        // holds back input.
        if (!gtk_widget_get_sensitive(GTK_WIDGET(watch->watched))) {
            ++watch->turnsWhileAway;
        }
        return G_SOURCE_CONTINUE;
    }
    GtkWindow* watched;
    guint source = 0;
    int turnsWhileAway = 0;
};

TEST_F(CommandDialogsTest, EachAnswerOfTheUpdateServerOpensItsDialog) {
    // The 404 case opens the failed dialog even though its body says Update, so the body alone
    // does not decide the dialog.
    const struct {
        int status;
        std::string body;
        std::vector<std::string> lines;
    } cases[] = {
        {200,
         "<RESULT>Update</RESULT>",
         {"dialog 161 caption \"Veltrona Quorvane Standard\"",
          "\"A new version of Veltrona Quorvane Standard is available.\"", "\"Please visit\"",
          "\"link http://www.veltrona.example/downloads/quorvane\"",
          "\"to download the latest version.\"", "control picture at 10 10 size 40 40 \"\" filled",
          "control button"}},
        {200,
         "<result>latest</result>",
         {"dialog 175 caption \"Veltrona Quorvane Standard\"",
          "\"You are using the latest version of Veltrona Quorvane Standard.\"",
          "control picture at 10 10 size 40 40 \"\" filled"}},
        {404,
         "<RESULT>Update</RESULT>",
         {"dialog 174 caption \"Veltrona Quorvane Standard\"",
          "\"Unable to contact the Veltrona Update Server.\"",
          "\"If the problem continues, please call Veltrona Technical Support at +1 555 "
          "0100.\""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // The answer trickles in, so the exchange takes a while.
        LoopbackHttpServer server({LoopbackHttpServer::ReplyInPieces(c.status, c.body, 4)});
        // Points the command at this case's local server.
        variables_.Set("QUORVANE_TEST_UPDATE_SERVER", server.Url());
        // Created per case, so the count starts at zero for each answer.
        LoopWatch watch(Window());
        std::string output = Run("check-for-updates", [&] { commands::CheckForUpdates(Window()); });
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(Contains(output, line)) << line << "\n" << output;
        }
        EXPECT_EQ(server.Requests().size(), 1u);
        // The window was drawn on while the server was asked, and takes input again.
        EXPECT_GT(watch.turnsWhileAway, 0);
        // The window must be sensitive again once the dialog has closed, whatever the answer was.
        EXPECT_TRUE(gtk_widget_get_sensitive(window_));
    }
}

TEST_F(CommandDialogsTest, TheDownloadLinkOpensTheDownloadPageWithTheDesktop) {
    TemporaryFolder test("link");
    const fs::path opened = test.Path() / "opened";
    fs::create_directories(test.Path() / "bin");
    // The script writes to a .part file and then renames it, so the poll below never reads a
    // half-written target.
    std::ofstream(test.Path() / "bin" / "xdg-open")
        << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".part' && mv '"
        << opened.string() << ".part' '" << opened.string() << "'\n";
    chmod((test.Path() / "bin" / "xdg-open").c_str(), 0755);
    // The script's folder comes first on PATH, so it is found before any other opener. The system
    // folders remain on PATH for sh, printf and mv.
    variables_.Set("PATH", (test.Path() / "bin").string() + ":/usr/bin:/bin");
    // Makes the test mode follow the dialog's link as if it were clicked.
    variables_.Set("QUORVANE_TEST_FOLLOW_LINKS", "1");
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "<RESULT>Update</RESULT>")});
    variables_.Set("QUORVANE_TEST_UPDATE_SERVER", server.Url());

    std::string output = Run("check-for-updates", [&] { commands::CheckForUpdates(Window()); });
    EXPECT_TRUE(Contains(output, "link followed by the program")) << output;
    // Polls for up to 3000 × 10 ms, about 30 s, because the opener may finish after the command
    // has returned.
    for (int i = 0; i < 3000 && !fs::exists(opened); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream asked(opened);
    std::string target((std::istreambuf_iterator<char>(asked)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target, "http://www.veltrona.example/downloads/quorvane");
}

TEST_F(CommandDialogsTest, TheUpdateFailedDialogGivesTheSupportNumberInEveryLanguage) {
    // With the server's default answer, every language case ends in dialog 174, the dialog the 404
    // case above also opened.
    LoopbackHttpServer server({LoopbackHttpServer::Answer{}});
    variables_.Set("QUORVANE_TEST_UPDATE_SERVER", server.Url());
    const struct {
        std::uint16_t language;
        const char* line;
    } cases[] = {
        {kUiEnglish, "please call Veltrona Technical Support at +1 555 0100."},
        {kUiGerman, "rufen Sie den technischen Support von Veltrona an: +1 555 0100."},
        {kUiFrench, "appelez le support technique de Veltrona au +1 555 0100."},
        {kUiJapanese, "Veltrona テクニカル サポート（+1 555 0100）までお電話ください。"},
        {kUiChineseSimplified, "请致电 Veltrona 技术支持：+1 555 0100。"},
        {kUiSpanish, "llame al soporte técnico de Veltrona al +1 555 0100."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Switched before each run. TearDown restores English afterwards.
        OverrideUiLanguage(c.language);
        std::string output = Run("check-for-updates", [&] { commands::CheckForUpdates(Window()); });
        EXPECT_TRUE(Contains(output, "dialog 174 ")) << output;
        EXPECT_TRUE(Contains(output, c.line)) << output;
        // No format placeholder may be left unfilled in any translation.
        EXPECT_FALSE(Contains(output, "%s")) << output;
    }
}

TEST_F(CommandDialogsTest, TheAboutBoxShowsTitleVersionAndMemory) {
    std::string output = Run("about", [&] { commands::ShowAbout(Window()); });
    EXPECT_TRUE(Contains(output, "dialog 170 caption \"About Veltrona Quorvane Standard\""))
        << output;
    EXPECT_TRUE(Contains(output, "\"Veltrona Quorvane Standard\" weight 900")) << output;
    // Built from the version the program reads at run time, so the test does not pin a version
    // number.
    std::u16string version =
        desktop::AboutVersionLine(u"%s (Full)", BuildVersionSource().ReadProductVersion());
    EXPECT_TRUE(Contains(output, "\"" + Utf16ToUtf8(version) + "\"")) << output;
    // The memory figure must start with a non-zero digit and group its thousands with commas, e.g.
    // 16,303,104 KB.
    EXPECT_TRUE(std::regex_search(
        output, std::regex("\"Physical memory available to Windows: [1-9][0-9]{0,2}(,[0-9]{3})* "
                           "KB\"")))
        << output;
    EXPECT_TRUE(Contains(output, "control separator")) << output;
    EXPECT_TRUE(Contains(output, "control picture at 0 0")) << output;
    EXPECT_FALSE(Contains(output, "%s")) << output;
}

TEST_F(CommandDialogsTest, TheSendDialogListsTheProfilesSortedAndCancelChangesNothing) {
    MailTestHome home;
    // The profiles are written as Work, then Home. The dialog must list them as Home, Work, with
    // Home shown as the chosen entry.
    home.WriteMailConfig(
        "[Mail]\nMAPI = 1\n[Profile Work]\nurl = smtp://127.0.0.1:1\n"
        "[Profile Home]\nurl = smtp://127.0.0.1:1\n");
    GtkMessageUi messages;
    std::u16string report = kHeaderOnlyReport;
    // The dialog closes without sending, so the report string must come back unchanged and no
    // Reports folder may be made.
    std::string output = Run("send", [&] { commands::SendToSupport(Window(), report); });
    EXPECT_TRUE(Contains(output, "dialog 152 caption \"Send To Veltrona\"")) << output;
    EXPECT_TRUE(Contains(output, "\"Home\" items \"Home\" \"Work\"")) << output;
    EXPECT_TRUE(Contains(output,
                         "\"Provide the below information for Veltrona Technical "
                         "Support.\""))
        << output;
    EXPECT_EQ(report, kHeaderOnlyReport);
    EXPECT_FALSE(fs::exists(home.ReportsFolder()));
}

// A user at the send dialog: types an address that is not valid and presses Send, then, once
// the message about it is answered and the dialog is back, presses Cancel.
struct SendDialogUser {
    // 0 until the first visit has filled in the form and pressed Send, 1 afterwards.
    int step = 0;
    // Set only when the dialog was found again after the message. The test asserts it.
    bool backAfterMessage = false;

    // A depth-first walk that lists the widget itself and every descendant of any container.
    static void Collect(GtkWidget* widget, std::vector<GtkWidget*>& widgets) {
        widgets.push_back(widget);
        if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* item = children; item; item = item->next) {
                Collect(GTK_WIDGET(item->data), widgets);
            }
            // gtk_container_get_children returns a new list that the caller frees. The widgets in
            // it are not owned.
            g_list_free(children);
        }
    }
    // Clicks the first button whose label matches exactly, and does nothing when none matches.
    static void Press(const std::vector<GtkWidget*>& widgets, const char* label) {
        for (GtkWidget* widget : widgets) {
            if (GTK_IS_BUTTON(widget) && gtk_button_get_label(GTK_BUTTON(widget)) &&
                std::string(gtk_button_get_label(GTK_BUTTON(widget))) == label) {
                gtk_button_clicked(GTK_BUTTON(widget));
                return;
            }
        }
    }
    static gboolean Act(gpointer data) {
        auto* user = static_cast<SendDialogUser*>(data);
        GtkWidget* dialog = nullptr;
        bool message = false;
        // gtk_window_list_toplevels returns a new list, freed below, of all top-level windows,
        // hidden ones included, which the loop skips.
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item; item = item->next) {
            GtkWidget* window = GTK_WIDGET(item->data);
            if (!gtk_widget_get_visible(window)) {
                continue;
            }
            message = message || GTK_IS_MESSAGE_DIALOG(window);
            const char* title = gtk_window_get_title(GTK_WINDOW(window));
            if (title && std::string(title) == "Send To Veltrona") {
                dialog = window;
            }
        }
        g_list_free(windows);
        // Waits while the send dialog is not up or while any message dialog is visible, so Cancel
        // is pressed only after the error message has been answered.
        if (!dialog || message) {
            return G_SOURCE_CONTINUE;
        }
        std::vector<GtkWidget*> widgets;
        Collect(dialog, widgets);
        if (user->step == 0) {
            int entries = 0;
            for (GtkWidget* widget : widgets) {
                // The second edit field is the e-mail address.
                if (GTK_IS_ENTRY(widget) && ++entries == 2) {
                    // The doubled @ makes the address invalid.
                    gtk_entry_set_text(GTK_ENTRY(widget), "ann@@example.com");
                }
            }
            Press(widgets, "Send");
            user->step = 1;
            // The timeout stays in place and fires again 100 ms later, to find the dialog back
            // once the message is gone.
            return G_SOURCE_CONTINUE;
        }
        user->backAfterMessage = true;
        Press(widgets, "Cancel");
        // Returning G_SOURCE_REMOVE removes the source, so the test removes it itself only when
        // this point was never reached.
        return G_SOURCE_REMOVE;
    }
};

TEST_F(CommandDialogsTest, AnAddressThatIsNotValidKeepsTheSendDialogOpen) {
    MailTestHome home;
    GtkMessageUi messages;
    // No command name is set here, so the send dialog is left for SendDialogUser's clicks.
    variables_.Unset("QUORVANE_TEST_COMMAND");
    std::u16string report = kHeaderOnlyReport;
    SendDialogUser user;
    // Fires every 100 ms while SendToSupport runs its dialog. user lives in this stack frame,
    // which outlives the source because of the removal below.
    guint source = g_timeout_add(100, SendDialogUser::Act, &user);
    testing::internal::CaptureStdout();
    commands::SendToSupport(Window(), report);
    std::string output = testing::internal::GetCapturedStdout();
    if (!user.backAfterMessage) {
        g_source_remove(source);
    }
    EXPECT_TRUE(Contains(output,
                         "message Veltrona Quorvane Standard: Please provide valid email "
                         "address.\n"))
        << output;
    EXPECT_TRUE(user.backAfterMessage);
    EXPECT_EQ(report, kHeaderOnlyReport);
    EXPECT_FALSE(fs::exists(home.ReportsFolder()));
}

TEST_F(CommandDialogsTest, SaveAsWritesTheChosenFileAndAsksBeforeReplacingIt) {
    MailTestHome home;
    TemporaryFolder chosen("save-as");
    std::u16string report = kHeaderOnlyReport;
    // The chosen name lacks the .qvr ending, and the save adds it.
    variables_.Set("QUORVANE_TEST_FILE", (chosen.Path() / "report").string());
    std::string first = Run("save-as", [&] { commands::SaveReportAs(Window(), report); });
    // The chooser must start in the test home's Reports folder and offer a name of the form QVR_
    // followed by something and then .qvr.
    EXPECT_TRUE(std::regex_search(
        first,
        std::regex("file-chooser save title \"Save As\" folder \"" + home.ReportsFolder().string() +
                   "\" name \"QVR_[^\"]+\\.qvr\" filter "
                   "\"QVR Report Files \\(\\*\\.qvr\\)\"")))
        << first;
    ASSERT_TRUE(fs::exists(chosen.Path() / "report.qvr")) << first;
    // The file holds two bytes per UTF-16 code unit of the report, e.g. 200 bytes for a report of
    // 100 units.
    EXPECT_EQ(fs::file_size(chosen.Path() / "report.qvr"), 2 * report.size());
    EXPECT_FALSE(fs::exists(chosen.Path() / "report"));
    // The first save finds no file, so no replace question is printed.
    EXPECT_FALSE(Contains(first, "replace"));

    // The name typed lacks the ending: the question is asked of the file that will be replaced.
    std::string second = Run("save-as", [&] { commands::SaveReportAs(Window(), report); });
    EXPECT_TRUE(Contains(second, "replace \"" + (chosen.Path() / "report.qvr").string() + "\""))
        << second;
    // The second save replaced the file, and its size stays the same.
    EXPECT_EQ(fs::file_size(chosen.Path() / "report.qvr"), 2 * report.size());
}

TEST_F(CommandDialogsTest, OpenReadsTheChosenReportAndLeavesNoFolderBehind) {
    MailTestHome home;
    TemporaryFolder chosen("open");
    std::u16string stored = kHeaderOnlyReport;
    const std::string file = (chosen.Path() / "stored.qvr").string();
    // Written with ReportFiles, so the file is in the form that Open reads.
    ASSERT_TRUE(ReportFiles(stored).WriteReportFile(file));

    std::u16string report = u"the report shown before";
    variables_.Set("QUORVANE_TEST_FILE", file);
    bool replaced = false;
    std::string output = Run("open", [&] { replaced = commands::OpenReport(Window(), report); });
    EXPECT_TRUE(replaced) << output;
    // The loaded report replaces the old string. Its version element shows that it came from the
    // file.
    EXPECT_NE(report.find(u"<QVR_Version Value=\"2\"/>"), std::u16string::npos);
    // Without the Reports folder the chooser starts in the documents folder, and makes none.
    EXPECT_TRUE(Contains(output, "file-chooser open title \"Open\" folder \"" +
                                     (home.Home() / "Documents").string() + "\""))
        << output;
    EXPECT_FALSE(fs::exists(home.Home() / "Documents" / "Veltrona"));

    // An empty file name acts as a cancelled chooser: OpenReport returns false and leaves the
    // report untouched.
    variables_.Set("QUORVANE_TEST_FILE", "");
    report = u"kept";
    output = Run("open", [&] { replaced = commands::OpenReport(Window(), report); });
    EXPECT_FALSE(replaced);
    EXPECT_EQ(report, u"kept");
}

// Five bytes, registered below as the only help resource, and in English only.
const unsigned char kGuide[] = {'g', 'u', 'i', 'd', 'e'};
const ResourceEntry kGuideEntries[] = {
    {desktop::kHelpResourceType, desktop::kHelpResourceName, kUiEnglish, kGuide, sizeof kGuide},
};

TEST_F(CommandDialogsTest, HelpWritesTheGuideIntoThePrivateFolderAndOpensIt) {
    TemporaryFolder test("help");
    const fs::path runtime = test.Path() / "runtime";
    const fs::path bin = test.Path() / "bin";
    const fs::path opened = test.Path() / "opened";
    fs::create_directories(runtime);
    // Mode 0700, as the XDG base directory rules require of a runtime folder.
    chmod(runtime.c_str(), 0700);
    fs::create_directories(bin);
    // The desktop's opener, standing in: it notes what it was asked to open.
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << opened.string() << ".part\" && mv \""
        << opened.string() << ".part\" \"" << opened.string() << "\"\n";
    chmod((bin / "xdg-open").c_str(), 0755);
    // The guide is written into a quorvane subfolder of this runtime folder.
    variables_.Set("XDG_RUNTIME_DIR", runtime.string());
    variables_.Set("PATH", bin.string() + ":/usr/bin:/bin");

    const ResourceModule module{kGuideEntries};
    // The opener runs apart from the test, so the file it writes is polled for below.
    OpenHelpGuide(module);
    const fs::path guide = runtime / "quorvane" / "QVSHelpEng.html";
    for (int i = 0; i < 3000 && !fs::exists(opened); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(opened));
    std::ifstream asked(opened);
    std::string target((std::istreambuf_iterator<char>(asked)), std::istreambuf_iterator<char>());
    EXPECT_EQ(target, guide.string());
    std::ifstream written(guide, std::ios::binary);
    EXPECT_EQ(
        std::string((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>()),
        "guide");
    struct stat info {};
    ASSERT_EQ(stat((runtime / "quorvane").c_str(), &info), 0);
    // The subfolder is private to the user: group and others get no permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // No guide in the UI language: nothing is written or opened.
    fs::remove(opened);
    fs::remove(guide);
    // The module holds only an English guide, so there is none for German.
    OverrideUiLanguage(kUiGerman);
    OpenHelpGuide(module);
    // With no file to poll for, a fixed 200 ms wait gives a late opener time to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(opened));
    EXPECT_TRUE(fs::is_empty(runtime / "quorvane"));
}

}  // namespace
