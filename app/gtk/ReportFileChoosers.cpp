/*
 * Builds GTK file choosers for opening and saving reports, runs each as a modal dialog, and
 * returns the chosen local path, or nothing when the dialog is cancelled. Both dialogs are built
 * the same way: the caption comes from the text of the main window's matching button, the Cancel
 * and accept buttons use the toolkit's own texts, and one filter is added per entry of the report
 * filter. Saving may take two acceptances. When WithReportExtension changes the chosen path, the
 * changed name is put back into the chooser and accepted again from an idle callback, so the
 * overwrite question is about the file actually written. The test hook is called after setup and
 * before the dialog runs.
 */
#include "app/gtk/ReportFileChoosers.h"

#include <gtk/gtk.h>

#include "app/desktop/FileDialogTexts.h"
#include "app/gtk/DesktopTestHooks.h"
#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "resources/ControlIds.h"
#include "resources/DialogTemplate.h"

namespace {

// The chooser's buttons are the toolkit's own, in the toolkit's translation, as the system's
// dialog has its own.
const char* ToolkitText(const char* text) {
    return g_dgettext("gtk30", text);
}

// The caption: the text of the main window's button that opens the dialog.
std::string Title(std::uint16_t buttonId) {
    std::optional<DialogTemplate> window =
        LoadDialogTemplate(ProgramResources(), dialog_id::kMainWindow, GetUiLanguage());
    if (window) {
        for (const DialogControl& control : window->controls) {
            if (control.id == buttonId) {
                return Utf16ToUtf8(desktop::FileDialogTitle(control.text));
            }
        }
    }
    // The caption is empty when the template cannot be loaded or has no control with that id.
    return std::string();
}

GtkWidget* NewChooser(WindowHandle owner, GtkFileChooserAction action, std::uint16_t buttonId,
                      const char* acceptText) {
    GtkWidget* chooser =
        gtk_file_chooser_dialog_new(Title(buttonId).c_str(), owner ? GTK_WINDOW(owner) : nullptr,
                                    action, ToolkitText("_Cancel"), GTK_RESPONSE_CANCEL,
                                    ToolkitText(acceptText), GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_modal(GTK_WINDOW(chooser), TRUE);
    // Pressing Enter in the name field accepts, as the accept button does.
    gtk_dialog_set_default_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    // Restricting the chooser to local files lets gtk_file_chooser_get_filename return a path on
    // disk.
    gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(chooser), TRUE);
    for (const desktop::FileFilter& entry : desktop::ParseFileFilter(kReportFileFilter)) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, entry.name.c_str());
        gtk_file_filter_add_pattern(filter, entry.pattern.c_str());
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), filter);
    }
    return chooser;
}

std::string FileName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // For example, "/home/r/a.txt" gives "a.txt", and a path with no slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> ChosenFile(GtkWidget* chooser) {
    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
    if (!chosen) {
        return std::nullopt;
    }
    std::string path(chosen);
    g_free(chosen);
    return path;
}

// This runs from the main loop while the next gtk_dialog_run is waiting, and it returns
// G_SOURCE_REMOVE so it fires only once.
gboolean AcceptAgain(gpointer chooser) {
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::string> GtkReportFileDialogs::AskSavePath(WindowHandle owner,
                                                             const std::string& initialPath) {
    GtkWidget* chooser =
        NewChooser(owner, GTK_FILE_CHOOSER_ACTION_SAVE, control_id::kSaveAs, "_Save");
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser),
                                        file_access::ParentFolder(initialPath).c_str());
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), FileName(initialPath).c_str());
    TestHooks().FileChooserShown(GTK_FILE_CHOOSER(chooser));

    std::optional<std::string> result;
    for (;;) {
        // Cancel, closing the window, or any other response ends the dialog without a path.
        if (gtk_dialog_run(GTK_DIALOG(chooser)) != GTK_RESPONSE_ACCEPT) {
            break;
        }
        std::optional<std::string> chosen = ChosenFile(chooser);
        if (!chosen) {
            break;
        }
        // For example, if "/tmp/a" becomes "/tmp/a" plus the extension, the chooser is given that
        // name and re-accepted. That second acceptance then returns the same path and ends the
        // loop; if the user declines replacing the file, the dialog stays open.
        std::string written = WithReportExtension(*chosen);
        if (written == *chosen) {
            result = std::move(chosen);
            break;
        }
        // The name that will be written is another one: the chooser takes it and accepts it
        // once more at once, so that it asks before replacing that file, as it asked for this.
        gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), FileName(written).c_str());
        g_idle_add(AcceptAgain, chooser);
    }
    gtk_widget_destroy(chooser);
    return result;
}

std::optional<std::string> GtkReportFileDialogs::AskOpenPath(WindowHandle owner,
                                                             const std::string& initialPattern) {
    GtkWidget* chooser =
        NewChooser(owner, GTK_FILE_CHOOSER_ACTION_OPEN, control_id::kOpen, "_Open");
    // Only the folder of initialPattern is used; the pattern sets neither the filter nor a name.
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser),
                                        file_access::ParentFolder(initialPattern).c_str());
    TestHooks().FileChooserShown(GTK_FILE_CHOOSER(chooser));

    std::optional<std::string> result;
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        result = ChosenFile(chooser);
    }
    gtk_widget_destroy(chooser);
    return result;
}
