/*
 * Provides the print-dialog mode and the window and message hooks of quorvane-testable, each
 * switched on by an environment variable. PrintDialog builds a dialog from its template and waits
 * for the first draw. Then, on a low-priority idle, it prints the caption, the client size and one
 * line per template control, matched to the area's children by position. It can save a screenshot
 * before it ends the modal run. WindowShown and MessageShown print a line for each window drawn or
 * message box shown; WindowShown closes the main window, and MessageShown answers each box with
 * OK.
 */
#include "tests/app/gtk/testable/TestMode.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "app/gtk/DialogBuilder.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "resources/ControlIds.h"

namespace {

// Only the exact value "1" enables a mode; "0", "yes" and an empty value do not.
bool Enabled(const char* name) {
    const char* value = std::getenv(name);
    return value && std::string_view(value) == "1";
}

// The text a control shows, mnemonic markers removed.
std::string ControlText(GtkWidget* widget) {
    // Reads the button's child label, whose text leaves out the mnemonic marker, so a label
    // "_Open" prints as "Open".
    if (GTK_IS_BUTTON(widget)) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(widget));
        return child && GTK_IS_LABEL(child) ? gtk_label_get_text(GTK_LABEL(child)) : "";
    }
    if (GTK_IS_LABEL(widget)) {
        return gtk_label_get_text(GTK_LABEL(widget));
    }
    if (GTK_IS_FRAME(widget)) {
        const char* label = gtk_frame_get_label(GTK_FRAME(widget));
        return label ? label : "";
    }
    if (GTK_IS_ENTRY(widget)) {
        return gtk_entry_get_text(GTK_ENTRY(widget));
    }
    return "";
}

// Frames print as group, and anything unmatched prints as host.
const char* ControlKind(GtkWidget* widget) {
    if (GTK_IS_BUTTON(widget))
        return "button";
    if (GTK_IS_LABEL(widget))
        return "text";
    if (GTK_IS_FRAME(widget))
        return "group";
    if (GTK_IS_ENTRY(widget))
        return "edit";
    if (GTK_IS_TEXT_VIEW(widget))
        return "edit-multiline";
    if (GTK_IS_COMBO_BOX(widget))
        return "drop-down";
    if (GTK_IS_IMAGE(widget))
        return "picture";
    if (GTK_IS_SEPARATOR(widget))
        return "separator";
    return "host";
}

struct PrintJob {
    BuiltDialog* dialog;
    std::uint16_t id;
    const DialogTemplate* dialogTemplate;
};

// An unset or empty QUORVANE_TEST_SCREENSHOT skips the capture. import is found on PATH and grabs
// the whole root window, and its exit status is not checked.
void SaveScreenshot() {
    const char* file = std::getenv("QUORVANE_TEST_SCREENSHOT");
    if (!file || !*file) {
        return;
    }
    // An argument vector, not a command line: the file name is never read by a shell.
    gchar* argv[] = {const_cast<gchar*>("import"), const_cast<gchar*>("-window"),
                     const_cast<gchar*>("root"), const_cast<gchar*>(file), nullptr};
    gint exitStatus = 0;
    g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr,
                 &exitStatus, nullptr);
}

gboolean PrintWhenDrawn(gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    GtkWindow* window = job->dialog->Window();
    std::printf("dialog %u language %u caption \"%s\" client %d %d\n", job->id, GetUiLanguage(),
                gtk_window_get_title(window),
                gtk_widget_get_allocated_width(GTK_WIDGET(job->dialog->Area())),
                gtk_widget_get_allocated_height(GTK_WIDGET(job->dialog->Area())));
    // The area holds the controls in template order, the unnamed ones too.
    GList* children = gtk_container_get_children(GTK_CONTAINER(job->dialog->Area()));
    GList* child = children;
    // Template controls are paired with children by position; if the area holds fewer children,
    // the remaining controls are not printed.
    for (const DialogControl& control : job->dialogTemplate->controls) {
        if (!child) {
            break;
        }
        GtkWidget* widget = GTK_WIDGET(child->data);
        child = child->next;
        GtkAllocation box;
        gtk_widget_get_allocation(widget, &box);
        // A field that scrolls is placed by its frame and addressed by its view.
        GtkWidget* addressed = job->dialog->Control(control.id);
        std::printf("control %u %s %d %d %d %d \"%s\"\n", control.id,
                    ControlKind(addressed ? addressed : widget), box.x, box.y, box.width,
                    box.height, ControlText(widget).c_str());
    }
    g_list_free(children);
    std::fflush(stdout);
    // Taken before EndDialog, so the image still shows the dialog.
    SaveScreenshot();
    job->dialog->EndDialog(0);
    return G_SOURCE_REMOVE;
}

}  // namespace

namespace test_mode {

std::optional<std::uint16_t> DialogToPrint() {
    const char* value = std::getenv("QUORVANE_TEST_DIALOG");
    if (!value || !*value) {
        return std::nullopt;
    }
    char* end = nullptr;
    // A value with trailing characters or above 65535, such as "12a" or "70000", yields id 0
    // instead of nullopt, so the print mode still runs, with id 0.
    const unsigned long id = std::strtoul(value, &end, 10);
    if (*end != '\0' || id > 0xFFFF) {
        return std::uint16_t{0};
    }
    return static_cast<std::uint16_t>(id);
}

int PrintDialog(std::uint16_t id) {
    std::optional<DialogTemplate> dialogTemplate =
        LoadDialogTemplate(ProgramResources(), id, GetUiLanguage());
    if (!dialogTemplate) {
        std::fprintf(stderr, "quorvane: no dialog template %u\n", id);
        return 1;
    }
    std::unique_ptr<BuiltDialog> dialog = BuildDialog(*dialogTemplate, nullptr);
    // job lives on this stack frame; the idle callback can use it because RunModal blocks here
    // until PrintWhenDrawn calls EndDialog.
    PrintJob job{dialog.get(), id, &*dialogTemplate};
    g_signal_connect_after(
        dialog->Window(), "draw",
        G_CALLBACK(+[](GtkWidget* widget, cairo_t* cr, gpointer data) -> gboolean {
            g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                 nullptr, data);
            (void)cr;
            // Low priority lets layout and the rest of the drawing finish before the allocations
            // are read.
            g_idle_add_full(G_PRIORITY_LOW, PrintWhenDrawn, data, nullptr);
            return FALSE;
        }),
        &job);
    dialog->RunModal();
    // The print mode exits with 0 once the modal run ends.
    return 0;
}

void WindowShown(BuiltDialog& dialog, std::uint16_t id) {
    if (!Enabled("QUORVANE_TEST_WINDOWS")) {
        return;
    }
    struct Shown {
        BuiltDialog* dialog;
        std::uint16_t id;
    };
    // Held on the heap because it outlives this call; the destroy notifier given below frees it
    // when the handler's closure is released.
    auto* shown = new Shown{&dialog, id};
    g_signal_connect_data(
        dialog.Window(), "draw",
        G_CALLBACK(+[](GtkWidget* widget, cairo_t* /*cr*/, gpointer data) -> gboolean {
            g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr,
                                                 nullptr, data);
            auto* s = static_cast<Shown*>(data);
            std::printf("window %u shown\n", s->id);
            std::fflush(stdout);
            // Only the main window is closed, at low priority so its first frame can finish; other
            // windows stay open.
            if (s->id == dialog_id::kMainWindow) {
                g_idle_add_full(
                    G_PRIORITY_LOW,
                    [](gpointer d) -> gboolean {
                        static_cast<BuiltDialog*>(d)->Cancel();
                        return G_SOURCE_REMOVE;
                    },
                    s->dialog, nullptr);
            }
            return FALSE;
        }),
        shown, [](gpointer data, GClosure*) { delete static_cast<Shown*>(data); }, G_CONNECT_AFTER);
}

void MessageShown(GtkWindow* box, const std::u16string& caption, const std::u16string& text) {
    if (!Enabled("QUORVANE_TEST_WINDOWS")) {
        return;
    }
    std::printf("message %s: %s\n", Utf16ToUtf8(caption).c_str(), Utf16ToUtf8(text).c_str());
    std::fflush(stdout);
    // Answered once its own loop runs: a response before that would be lost.
    g_signal_connect(box, "map", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                         g_idle_add(
                             [](gpointer data) -> gboolean {
                                 gtk_dialog_response(GTK_DIALOG(data), GTK_RESPONSE_OK);
                                 return G_SOURCE_REMOVE;
                             },
                             widget);
                     }),
                     nullptr);
}

// True only when QUORVANE_TEST_CANCEL_SCAN is exactly "1".
bool CancelScan() {
    return Enabled("QUORVANE_TEST_CANCEL_SCAN");
}

}  // namespace test_mode
