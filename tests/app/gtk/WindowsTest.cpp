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
#include "tests/app/gtk/testable/EnvironmentTestHooks.h"
#include "tests/support/ScopedVariables.h"

// Last: Xlib's macros (None, Bool) would change names in the headers above.
#include <gdk/gdkx.h>

namespace {

// The windows drawn in this process on a private X server started once for the program.
class WindowsTest : public InProcessDisplayTest {
protected:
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

// Resizes the main window to each size in turn while its own main loop runs, as it runs for
// the user, and records the window's size and the report's and Close's places once the window
// has that size and the report its width (or after 30 s: on a machine busy with builds the X
// server can take seconds to answer a resize), then closes the window.
class ResizedWindow : public RecordingWindow {
public:
    // A size the program asks for, or one given from outside, as a window manager gives it
    // when the user drags the frame: GTK only hears of that one when the X server has resized
    // the window.
    struct Resize {
        int width;
        int height;
        bool fromOutside;
    };
    struct Seen {
        desktop::Size window;
        desktop::Rect report;
        desktop::Rect close;
    };

    explicit ResizedWindow(std::vector<Resize> sizes)
        : m_sizes(std::move(sizes)), m_steps(g_timeout_add(50, Step, this)) {}
    ~ResizedWindow() override {
        if (m_steps) {
            g_source_remove(m_steps);
        }
    }
    std::vector<Seen> seen;

private:
    static gboolean Step(gpointer data) {
        auto* self = static_cast<ResizedWindow*>(data);
        const Resize& size = self->m_sizes[self->seen.size()];
        if (self->m_polls == 0 && !self->Settled()) {
            return G_SOURCE_CONTINUE;
        }
        if (self->m_polls++ == 0) {
            self->ResizeTo(size);
        }
        const Seen now = self->Now();
        const int width = std::max(size.width, 800);
        const int height = std::max(size.height, 600);
        const bool reached = now.window == desktop::Size{width, height} &&
                             now.report.width == width - 22 &&
                             now.close.x == width - (now.close.width + 11);
        if (!reached && self->m_polls < 600) {
            return G_SOURCE_CONTINUE;
        }
        self->seen.push_back(now);
        self->m_polls = 0;
        if (self->seen.size() < self->m_sizes.size()) {
            return G_SOURCE_CONTINUE;
        }
        self->m_steps = 0;
        gtk_button_clicked(GTK_BUTTON(self->Dialog()->Control(control_id::kCancel)));
        return G_SOURCE_REMOVE;
    }

    // Whether the window has drawn no frame for four polls. A window still drawing lays itself
    // out again on its next frame anyway, and would hide a layout that waits for one.
    bool Settled() {
        GdkFrameClock* clock = gtk_widget_get_frame_clock(GTK_WIDGET(Window()));
        const gint64 frame = clock ? gdk_frame_clock_get_frame_counter(clock) : -1;
        m_quietPolls = frame >= 0 && frame == m_lastFrame ? m_quietPolls + 1 : 0;
        m_lastFrame = frame;
        return m_quietPolls >= 4;
    }

    void ResizeTo(const Resize& size) {
        if (!size.fromOutside) {
            gtk_window_resize(Window(), size.width, size.height);
            return;
        }
        const std::string command =
            "xdotool windowsize " +
            std::to_string(gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(Window())))) +
            " " + std::to_string(size.width) + " " + std::to_string(size.height);
        EXPECT_TRUE(g_spawn_command_line_sync(command.c_str(), nullptr, nullptr, nullptr, nullptr));
    }

    Seen Now() const {
        int width = 0, height = 0;
        gtk_window_get_size(Window(), &width, &height);
        return Seen{{width, height},
                    Allocated(ReportHost()),
                    Allocated(Dialog()->Control(control_id::kCancel))};
    }

    static desktop::Rect Allocated(GtkWidget* widget) {
        GtkAllocation box;
        gtk_widget_get_allocation(widget, &box);
        return desktop::Rect{box.x, box.y, box.width, box.height};
    }

    std::vector<Resize> m_sizes;
    guint m_steps;
    int m_polls = 0;
    gint64 m_lastFrame = -1;
    int m_quietPolls = 0;
};

TEST_F(WindowsTest, TheMainWindowLaysItselfOutOnEverySizeAndKeepsItsMinimum) {
    const std::vector<ResizedWindow::Resize> sizes{
        {1000, 700, false}, {500, 400, false}, {1100, 750, true}};
    ResizedWindow window(sizes);
    EXPECT_EQ(window.DoModal(), control_id::kCancel);

    ASSERT_EQ(window.seen.size(), 3U);
    // Grown: the report fills the width less the margins and the height above the buttons.
    for (std::size_t grown : {0U, 2U}) {
        SCOPED_TRACE(grown);
        const int width = sizes[grown].width;
        const int height = sizes[grown].height;
        const ResizedWindow::Seen& seen = window.seen[grown];
        EXPECT_EQ(seen.window, (desktop::Size{width, height}));
        EXPECT_EQ(seen.report,
                  (desktop::Rect{11, 140, width - 22, height - (140 + seen.close.height + 18)}));
        EXPECT_EQ(seen.close.x, width - (seen.close.width + 11));
        EXPECT_EQ(seen.close.y, height - seen.close.height - 11);
    }
    // Never smaller than 800 × 600.
    EXPECT_EQ(window.seen[1].window, (desktop::Size{800, 600}));
    EXPECT_EQ(window.seen[1].report.width, 800 - 22);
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
    EnvironmentTestHooks::Installed();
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
