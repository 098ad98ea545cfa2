#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/MainWindowLayout.h"
#include "app/gtk/MainWindow.h"
#include "app/gtk/ProgressWindow.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/machine/Machine.h"
#include "resources/ControlIds.h"
#include "tests/app/gtk/InProcessDisplay.h"
#include "tests/support/ScopedVariables.h"

namespace {

// The windows drawn in this process on a private X server started once for the program.
class WindowsTest : public InProcessDisplayTest {
protected:
    // Runs the main loop until `done` holds. The limit only stops a test that would hang: on a
    // machine busy with builds the X server can take seconds to answer a resize.
    static bool RunUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i) {
            g_usleep(10000);
            while (gtk_events_pending()) {
                gtk_main_iteration();
            }
        }
        return done();
    }

    static desktop::Rect Allocated(GtkWidget* widget) {
        GtkAllocation box;
        gtk_widget_get_allocation(widget, &box);
        return desktop::Rect{box.x, box.y, box.width, box.height};
    }

    static std::unique_ptr<Machine> Snapshot() {
        std::string error;
        std::unique_ptr<Machine> machine =
            OpenSnapshotMachine(std::string(QUORVANE_SNAPSHOTS) + "/full.json", error);
        EXPECT_TRUE(machine) << error;
        return machine;
    }
};

// A main window that records which commands reached it, then closes.
class RecordingWindow : public CQuorvane2_0Dlg {
public:
    void ShowReport() override { commands.push_back("ShowReport"); }
    void OnOpen() override { commands.push_back("Open"); }
    void OnSaveAs() override { commands.push_back("SaveAs"); }
    void OnSendToSupport() override { commands.push_back("Send"); }
    void OnHelp() override { commands.push_back("Help"); }
    void OnCheckForUpdates() override { commands.push_back("CheckForUpdates"); }
    void OnAbout() override { commands.push_back("About"); }
    std::vector<std::string> commands;
};

TEST_F(WindowsTest, TheMainWindowLaysItselfOutOnEverySizeAndKeepsItsMinimum) {
    RecordingWindow window;
    struct Check {
        RecordingWindow* window;
        std::vector<std::pair<int, int>> sizes;
        std::vector<desktop::Rect> reports;
        std::vector<desktop::Rect> closes;
        std::vector<desktop::Size> windowSizes;
    } check{&window, {{1000, 700}, {500, 400}}, {}, {}, {}};
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* c = static_cast<Check*>(data);
            GtkWindow* gtkWindow = c->window->Window();
            for (auto [width, height] : c->sizes) {
                gtk_window_resize(gtkWindow, width, height);
                RunUntil([&] {
                    int w = 0, h = 0;
                    gtk_window_get_size(gtkWindow, &w, &h);
                    const desktop::Rect report = Allocated(c->window->ReportHost());
                    return w == std::max(width, 800) && h == std::max(height, 600) &&
                           report.width == std::max(width, 800) - 22;
                });
                int w = 0, h = 0;
                gtk_window_get_size(gtkWindow, &w, &h);
                c->windowSizes.push_back({w, h});
                c->reports.push_back(Allocated(c->window->ReportHost()));
                c->closes.push_back(Allocated(c->window->Dialog()->Control(control_id::kCancel)));
            }
            gtk_button_clicked(GTK_BUTTON(c->window->Dialog()->Control(control_id::kCancel)));
            return G_SOURCE_REMOVE;
        },
        &check);
    EXPECT_EQ(window.DoModal(), control_id::kCancel);

    ASSERT_EQ(check.reports.size(), 2U);
    // Grown: the report fills the width less the margins and the height above the buttons.
    EXPECT_EQ(check.windowSizes[0], (desktop::Size{1000, 700}));
    const desktop::Rect close = check.closes[0];
    EXPECT_EQ(check.reports[0],
              (desktop::Rect{11, 140, 1000 - 22, 700 - (140 + close.height + 18)}));
    EXPECT_EQ(close.x, 1000 - (close.width + 11));
    EXPECT_EQ(close.y, 700 - close.height - 11);
    // Never smaller than 800 × 600.
    EXPECT_EQ(check.windowSizes[1], (desktop::Size{800, 600}));
    EXPECT_EQ(check.reports[1].width, 800 - 22);
    EXPECT_EQ(window.commands, std::vector<std::string>{"ShowReport"});
}

TEST_F(WindowsTest, TheButtonsAndTheHelpMenuReachTheirCommands) {
    OverrideUiLanguage(kUiGerman);
    RecordingWindow window;
    std::vector<std::string> labels;
    struct Press {
        RecordingWindow* window;
        std::vector<std::string>* labels;
    } press{&window, &labels};
    g_idle_add(
        [](gpointer data) -> gboolean {
            auto* p = static_cast<Press*>(data);
            BuiltDialog& dialog = *p->window->Dialog();
            for (std::uint16_t id :
                 {control_id::kOpen, control_id::kSaveAs, control_id::kSendToSupport}) {
                gtk_button_clicked(GTK_BUTTON(dialog.Control(id)));
            }
            GList* menus = gtk_menu_get_for_attach_widget(dialog.Control(control_id::kHelp));
            if (menus) {
                GList* items = gtk_container_get_children(GTK_CONTAINER(menus->data));
                for (GList* item = items; item; item = item->next) {
                    if (GTK_IS_SEPARATOR_MENU_ITEM(item->data)) {
                        p->labels->push_back("-");
                        continue;
                    }
                    p->labels->push_back(gtk_menu_item_get_label(GTK_MENU_ITEM(item->data)));
                    gtk_menu_item_activate(GTK_MENU_ITEM(item->data));
                }
                g_list_free(items);
            }
            // Esc closes the window as Close does.
            dialog.Cancel();
            return G_SOURCE_REMOVE;
        },
        &press);
    EXPECT_EQ(window.DoModal(), control_id::kCancel);
    EXPECT_EQ(window.commands, (std::vector<std::string>{"ShowReport", "Open", "SaveAs", "Send",
                                                         "Help", "CheckForUpdates", "About"}));
    auto text = [](unsigned id) {
        return Utf16ToUtf8(LoadLocalisedString(ProgramResources(), id, kUiGerman));
    };
    EXPECT_EQ(labels, (std::vector<std::string>{text(145), "-", text(146), "-", text(147)}));
    EXPECT_NE(text(146), "Check For Updates");
}

TEST_F(WindowsTest, TheProgressWindowEndsWithTheReportOnceTheScanHasFinished) {
    std::unique_ptr<Machine> machine = Snapshot();
    ASSERT_TRUE(machine);
    CProgressDlg progress(*machine, DefaultScanCollectors());
    EXPECT_EQ(progress.DoModal(), control_id::kOk);
    std::u16string report = progress.GetReportXml();
    ASSERT_FALSE(report.empty());
    // Held without the writer's byte-order mark, as the window saves and sends it.
    EXPECT_EQ(report.front(), u'<');
    EXPECT_NE(report.find(u"<Machine"), std::u16string::npos);
}

TEST_F(WindowsTest, CancelEndsTheProgressWindowAndLaterUpdatesFindNoWindow) {
    std::unique_ptr<Machine> machine = Snapshot();
    ASSERT_TRUE(machine);
    ScopedVariables variables;
    variables.Set("QUORVANE_TEST_CANCEL_SCAN", "1");
    {
        CProgressDlg progress(*machine, DefaultScanCollectors());
        EXPECT_EQ(progress.DoModal(), control_id::kCancel);
        EXPECT_TRUE(progress.GetReportXml().empty());
    }
    // Whatever the worker queued before it saw the cancel runs now, into no window.
    while (gtk_events_pending()) {
        gtk_main_iteration();
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

}  // namespace
