/*
 * Carries out the main window's commands by building the GTK choosers and dialogs each one needs
 * and handing the report text, the window and those views to the files and desktop layers that do
 * the work. Open and Save As go through ReportFiles with GTK file dialogs. Send and the update
 * check get a function, made by AwayFrom, that hands their network work to RunAwayFromWindow.
 * WaitCursor marks the window busy only while an opened file is read.
 */
#include "app/gtk/MainWindowCommands.h"

#include <functional>
#include <optional>

#include "app/desktop/WorkAwayFromWindow.h"
#include "app/gtk/AboutBox.h"
#include "app/gtk/DesktopTestHooks.h"
#include "app/gtk/HelpCommand.h"
#include "app/gtk/ReportFileChoosers.h"
#include "app/gtk/SendDialog.h"
#include "app/gtk/UpdateDialogs.h"
#include "app/gtk/WindowWork.h"
#include "base/Environment.h"
#include "files/ReportFiles.h"
#include "files/SendToSupport.h"
#include "files/UpdateCheck.h"
#include "platform/curl/CurlMailSystem.h"

namespace main_window_commands {

namespace {

// The returned function hands each piece of work to RunAwayFromWindow for this window; Send and
// the update check pass it on for their network work.
desktop::AwayFromWindow AwayFrom(GtkWindow* window) {
    return [window](const std::function<void()>& work) { RunAwayFromWindow(window, work); };
}

// The busy cursor over the window while a report is read.
class WaitCursor {
public:
    explicit WaitCursor(GtkWindow* window)
        : surface(window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr) {
        if (surface) {
            cursor = gdk_cursor_new_from_name(gdk_window_get_display(surface), "wait");
            gdk_window_set_cursor(surface, cursor);
            // Flushed so the wait cursor is sent at once, before the read keeps the UI thread
            // busy.
            gdk_display_flush(gdk_window_get_display(surface));
        }
    }
    // A null cursor puts the window back on its default cursor; `cursor` stays null when there was
    // no GDK window.
    ~WaitCursor() {
        if (surface) {
            gdk_window_set_cursor(surface, nullptr);
        }
        if (cursor) {
            g_object_unref(cursor);
        }
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    GdkWindow* surface;
    GdkCursor* cursor = nullptr;
};

// The maker's server, or for the gui tests the one their hooks name ("http://HOST:PORT"; only
// the host and the port can change).
UpdateServer UpdateServerToAsk() {
    // A hook URL that does not parse falls back to the default server.
    if (std::optional<std::string> url = TestHooks().UpdateServerUrl()) {
        if (std::optional<UpdateServer> server = ParseUpdateServerUrl(*url)) {
            return *server;
        }
    }
    return DefaultUpdateServer();
}

}  // namespace

bool OpenReport(GtkWindow* window, std::u16string& reportXml) {
    GtkReportFileDialogs dialogs;
    ReportFiles files(reportXml, window, &dialogs);
    std::optional<std::string> chosen = dialogs.AskOpenPath(window, files.InitialOpenPattern());
    // A cancelled chooser returns false and leaves `reportXml` as it was.
    if (!chosen) {
        return false;
    }
    // The cursor stays until the function returns, so it also covers the failure message.
    WaitCursor wait(window);
    ReportFileResult read = files.ReadReportFile(*chosen);
    ShowReportFileFailure(window, read);
    // The result's bool value is what the caller uses to decide whether to show the report again.
    return static_cast<bool>(read);
}

void SaveReportAs(GtkWindow* window, std::u16string& reportXml,
                  const std::optional<ScannedMachine>& scannedOn) {
    GtkReportFileDialogs dialogs;
    ReportFiles files(reportXml, window, &dialogs);
    files.ScannedOn(scannedOn);
    ShowReportFileFailure(window, files.SaveReportAs());
}

void SendToSupport(GtkWindow* window, std::u16string& reportXml,
                   const std::optional<ScannedMachine>& scannedOn) {
    // The mail system lives on this frame only for the one send.
    CurlMailSystem curlMail;
    desktop::MailSystemAwayFromWindow mail(curlMail, AwayFrom(window));
    GtkSendDialogView view(window);
    ::SendToSupport(reportXml, window, mail, view, scannedOn);
}

void OpenHelp() {
    OpenHelpGuide();
}

void CheckForUpdates(GtkWindow* window) {
    GtkUpdateAnswers answers(window);
    desktop::CheckForUpdatesAwayFromWindow(BuildVersionSource(), answers, UpdateServerToAsk(),
                                           AwayFrom(window));
}

void ShowAbout(GtkWindow* window) {
    RunAboutBox(window);
}

}  // namespace main_window_commands
