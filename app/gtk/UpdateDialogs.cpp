/*
 * Shows the update check's three answers as modal dialogs built from their localised templates.
 * Show adds an information icon to the dialog's fixed area and fills the support number into each
 * template label that holds "%s". Where the template has the download-link control, Show turns it
 * into a link handed to the desktop opener. The public methods only pick a template id; all of
 * them go through Show, which returns when the modal run ends.
 */
#include "app/gtk/UpdateDialogs.h"

#include <memory>
#include <string>

#include "app/gtk/DesktopOpener.h"
#include "app/gtk/DesktopTestHooks.h"
#include "app/gtk/DialogBuilder.h"
#include "app/gtk/DialogControls.h"
#include "base/TextEncoding.h"
#include "base/TextFormat.h"
#include "files/MakerAddresses.h"
#include "resources/ControlIds.h"

namespace {

// The information icon in a box of 40 by 40 pixels, 10 pixels from the top left corner.
void AddInformationIcon(BuiltDialog& dialog) {
    GtkWidget* icon = gtk_image_new_from_icon_name("dialog-information", GTK_ICON_SIZE_DIALOG);
    gtk_widget_set_size_request(icon, 40, 40);
    gtk_fixed_put(dialog.Area(), icon, 10, 10);
    gtk_widget_show(icon);
}

// Returning TRUE stops GTK's own handling of the URI, so the page is opened only through
// OpenWithDesktop.
gboolean OpenLink(GtkLabel*, const gchar* uri, gpointer) {
    OpenWithDesktop(uri);
    return TRUE;
}

void Show(GtkWindow* owner, std::uint16_t id) {
    std::unique_ptr<BuiltDialog> dialog = BuildLocalisedDialog(id, owner);
    // A template that cannot be built shows nothing and reports nothing.
    if (!dialog) {
        return;
    }
    AddInformationIcon(*dialog);
    // The support number, where a text asks for it.
    const std::u16string phone = AsciiToUtf16(maker_address::kSupportPhone);
    for (GtkLabel* label : TemplateLabels(*dialog)) {
        std::u16string text = Utf8ToUtf16(gtk_label_get_text(label)).value_or(u"");
        // Only labels holding "%s" are rewritten; every other label keeps its template text.
        if (text.find(u"%s") != std::u16string::npos) {
            gtk_label_set_text(label, Utf16ToUtf8(FillIn(text, {phone})).c_str());
        }
    }
    if (GtkWidget* link = dialog->Control(control_id::kDownloadLink); link && GTK_IS_LABEL(link)) {
        // Escaping keeps characters of the address from being read as markup.
        gchar* markup = g_markup_printf_escaped(
            "<a href=\"%s\">%s</a>", maker_address::kDownloadPage, maker_address::kDownloadPage);
        gtk_label_set_markup(GTK_LABEL(link), markup);
        g_free(markup);
        // Not tracking visited links keeps the link's look the same after it is clicked.
        gtk_label_set_track_visited_links(GTK_LABEL(link), FALSE);
        g_signal_connect(link, "activate-link", G_CALLBACK(OpenLink), nullptr);
    }
    EndWithButtons(*dialog);
    // The test hook is told before the modal run, so tests see the dialog while it is open.
    TestHooks().CommandDialogShown(*dialog, id);
    dialog->RunModal();
}

}  // namespace

void GtkUpdateAnswers::ShowDownLoadDlg() {
    Show(window, dialog_id::kUpdateAvailable);
}

void GtkUpdateAnswers::ShowLatestDlg() {
    Show(window, dialog_id::kLatestVersion);
}

void GtkUpdateAnswers::ShowUpdateFailedDlg() {
    Show(window, dialog_id::kUpdateFailed);
}
