/*
 * Drives the program's commands, dialogs and file choosers for the gui tests from environment
 * variables, printing what they show to stdout. RunWhenDrawn queues a PendingCommand that the main
 * window's first draw hands to RunPending on idle; RunPending runs the named command by its id and
 * then closes the window. CommandDialogShown and FileChooserShown each heap-allocate a small
 * record and start a 300 ms timeout. PrintAndClose frees its record, and Choose passes its Choice
 * on to AcceptWhenTaken, which frees it. stdout is flushed after each batch of lines, before the
 * window is answered or closed.
 */
#include "tests/app/gtk/testable/CommandTestMode.h"

#include <cstdio>
#include <cstdlib>

#include "app/gtk/DialogBuilder.h"
#include "app/gtk/DialogControls.h"
#include "resources/ControlIds.h"

namespace command_test {

namespace {

// Keeps an unset variable (nullopt) apart from one set to an empty string, which CommandToRun and
// FileChooserShown treat differently.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) {
        return std::nullopt;
    }
    return std::string(value);
}

// Takes ownership of a string GTK allocated for the caller and frees it; a null pointer yields an
// empty string.
std::string Text(gchar* owned) {
    std::string text = owned ? owned : "";
    g_free(owned);
    return text;
}

// Created in FileChooserShown, passed from Choose to AcceptWhenTaken, and deleted by whichever of
// them ends the choice; checks counts AcceptWhenTaken's polls.
struct Choice {
    GtkFileChooser* chooser;
    std::string path;
    int checks = 0;
};

// Returning ACCEPT_FILENAME accepts the file without asking, so the save goes on with no one there
// to answer.
GtkFileChooserConfirmation AnswerReplace(GtkFileChooser* chooser, gpointer) {
    std::printf("replace \"%s\"\n", Text(gtk_file_chooser_get_filename(chooser)).c_str());
    std::fflush(stdout);
    return GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME;
}

// The chooser reads a folder in the background: the choice is accepted once it has taken it.
gboolean AcceptWhenTaken(gpointer data) {
    // Polled every 100 ms: while the chooser does not yet report the path, up to 50 polls (about 5
    // s) wait, then the choice is accepted whatever it holds.
    auto* choice = static_cast<Choice*>(data);
    if (Text(gtk_file_chooser_get_filename(choice->chooser)) != choice->path &&
        ++choice->checks < 50) {
        return G_SOURCE_CONTINUE;
    }
    gtk_dialog_response(GTK_DIALOG(choice->chooser), GTK_RESPONSE_ACCEPT);
    delete choice;
    return G_SOURCE_REMOVE;
}

gboolean Choose(gpointer data) {
    auto* choice = static_cast<Choice*>(data);
    GtkFileChooser* chooser = choice->chooser;
    // A save chooser takes a folder and a name, an open chooser a whole file name, so the printed
    // name is empty when opening.
    bool save = gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE;
    GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
    std::printf("file-chooser %s title \"%s\" folder \"%s\" name \"%s\" filter \"%s\"\n",
                save ? "save" : "open", gtk_window_get_title(GTK_WINDOW(chooser)),
                Text(gtk_file_chooser_get_current_folder(chooser)).c_str(),
                save ? Text(gtk_file_chooser_get_current_name(chooser)).c_str() : "",
                filter ? gtk_file_filter_get_name(filter) : "");
    std::fflush(stdout);
    // An empty QUORVANE_TEST_FILE cancels the chooser instead of choosing a file.
    if (choice->path.empty()) {
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
        delete choice;
        return G_SOURCE_REMOVE;
    }
    if (save) {
        // Splits at the last slash: /tmp/out/report.xml gives folder /tmp/out and name report.xml.
        std::size_t slash = choice->path.rfind('/');
        gtk_file_chooser_set_current_folder(chooser, choice->path.substr(0, slash).c_str());
        gtk_file_chooser_set_current_name(chooser, choice->path.substr(slash + 1).c_str());
    } else {
        gtk_file_chooser_set_filename(chooser, choice->path.c_str());
    }
    // The Choice now belongs to AcceptWhenTaken, which frees it; this source ends without deleting
    // it.
    g_timeout_add(100, AcceptWhenTaken, choice);
    return G_SOURCE_REMOVE;
}

// dialog is borrowed, so the dialog must still exist when the 300 ms timeout reads it.
struct Shown {
    BuiltDialog* dialog;
    std::uint16_t id;
};

// Checked in this order, so both a scrolled window and a text view print as edit-multiline.
const char* Kind(GtkWidget* widget) {
    if (GTK_IS_BUTTON(widget)) {
        return "button";
    }
    if (GTK_IS_LABEL(widget)) {
        return "text";
    }
    if (GTK_IS_ENTRY(widget)) {
        return "edit";
    }
    if (GTK_IS_TEXT_VIEW(widget) || GTK_IS_SCROLLED_WINDOW(widget)) {
        return "edit-multiline";
    }
    if (GTK_IS_COMBO_BOX(widget)) {
        return "drop-down";
    }
    if (GTK_IS_IMAGE(widget)) {
        return "picture";
    }
    if (GTK_IS_SEPARATOR(widget)) {
        return "separator";
    }
    return "other";
}

// A link label prints "link" and its current URI instead of its text. A combo box prints only when
// it is a GtkComboBoxText, and then shows its active entry.
std::string Text(GtkWidget* widget) {
    if (GTK_IS_BUTTON(widget)) {
        const char* label = gtk_button_get_label(GTK_BUTTON(widget));
        return label ? label : "";
    }
    if (GTK_IS_LABEL(widget)) {
        // A link shows its address.
        const char* uri = gtk_label_get_current_uri(GTK_LABEL(widget));
        return uri ? std::string("link ") + uri : gtk_label_get_text(GTK_LABEL(widget));
    }
    if (GTK_IS_ENTRY(widget)) {
        return gtk_entry_get_text(GTK_ENTRY(widget));
    }
    if (GTK_IS_COMBO_BOX_TEXT(widget)) {
        return Text(gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(widget)));
    }
    return "";
}

// What else a control shows: the weight of a text, whether a picture holds one.
std::string Details(GtkWidget* widget) {
    if (GTK_IS_LABEL(widget)) {
        // The weight is read from the iterator's first range only.
        if (PangoAttrList* attributes = gtk_label_get_attributes(GTK_LABEL(widget))) {
            PangoAttrIterator* at = pango_attr_list_get_iterator(attributes);
            PangoAttribute* weight = pango_attr_iterator_get(at, PANGO_ATTR_WEIGHT);
            std::string details =
                weight ? " weight " + std::to_string(reinterpret_cast<PangoAttrInt*>(weight)->value)
                       : "";
            pango_attr_iterator_destroy(at);
            return details;
        }
    }
    if (GTK_IS_IMAGE(widget)) {
        GtkImageType type = gtk_image_get_storage_type(GTK_IMAGE(widget));
        return type == GTK_IMAGE_EMPTY ? " empty" : " filled";
    }
    // Lists column 0 of every row as a quoted string, e.g. items "A" "B"; Text frees each copied
    // string.
    if (GTK_IS_COMBO_BOX(widget)) {
        GtkTreeModel* model = gtk_combo_box_get_model(GTK_COMBO_BOX(widget));
        std::string items;
        GtkTreeIter item;
        for (gboolean more = gtk_tree_model_get_iter_first(model, &item); more;
             more = gtk_tree_model_iter_next(model, &item)) {
            gchar* text = nullptr;
            gtk_tree_model_get(model, &item, 0, &text, -1);
            items += " \"" + Text(text) + "\"";
        }
        return " items" + items;
    }
    return "";
}

// Each visible child of the content area prints one line. A scrolled window is printed as its
// child but measured as itself, since a text view's box is taken from its parent.
gboolean PrintAndClose(gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    BuiltDialog& dialog = *shown->dialog;
    std::printf("dialog %u caption \"%s\"\n", shown->id, gtk_window_get_title(dialog.Window()));
    GList* children = gtk_container_get_children(GTK_CONTAINER(dialog.Area()));
    for (GList* item = children; item; item = item->next) {
        GtkWidget* widget = GTK_WIDGET(item->data);
        if (!gtk_widget_get_visible(widget)) {
            continue;
        }
        if (GTK_IS_SCROLLED_WINDOW(widget)) {
            widget = gtk_bin_get_child(GTK_BIN(widget));
        }
        ControlBox box =
            BoxOf(dialog, GTK_IS_TEXT_VIEW(widget) ? gtk_widget_get_parent(widget) : widget);
        std::printf("control %s at %d %d size %d %d \"%s\"%s\n", Kind(widget), box.x, box.y,
                    box.width, box.height, Text(widget).c_str(), Details(widget).c_str());
        // A link is followed as a click on it would follow it.
        if (GTK_IS_LABEL(widget) && gtk_label_get_current_uri(GTK_LABEL(widget)) &&
            Variable("QUORVANE_TEST_FOLLOW_LINKS") == "1") {
            // Variable gives nullopt when unset, which never equals "1". handled reports whether a
            // handler on the label returned TRUE; if none did, GTK's default handler opens the
            // link.
            gboolean handled = FALSE;
            std::string uri = gtk_label_get_current_uri(GTK_LABEL(widget));
            g_signal_emit_by_name(widget, "activate-link", uri.c_str(), &handled);
            std::printf("link followed %s\n", handled ? "by the program" : "by the toolkit");
        }
    }
    g_list_free(children);
    std::fflush(stdout);
    // Closes by Cancel if the dialog has one, else by OK, else by dialog.Cancel(). Shown is freed
    // here, so this runs once.
    GtkWidget* cancel = dialog.Control(control_id::kCancel);
    GtkWidget* button = cancel ? cancel : dialog.Control(control_id::kOk);
    if (button && GTK_IS_BUTTON(button)) {
        gtk_button_clicked(GTK_BUTTON(button));
    } else {
        dialog.Cancel();
    }
    delete shown;
    return G_SOURCE_REMOVE;
}

// The commands by their test names, with the ids of their buttons and menu items.
struct NamedCommand {
    const char* name;
    std::uint16_t id;
};
// Names a test may pass in QUORVANE_TEST_COMMAND; help, check-for-updates and about use menu
// command ids rather than control ids.
constexpr NamedCommand kCommands[] = {
    {"open", control_id::kOpen},
    {"save-as", control_id::kSaveAs},
    {"send", control_id::kSendToSupport},
    {"help", command_id::kHelp},
    {"check-for-updates", command_id::kCheckForUpdates},
    {"about", command_id::kAbout},
};

struct PendingCommand {
    std::string name;
    std::function<void(std::uint16_t)> command;
    std::function<void()> close;
};

// Names are distinct, so at most one entry matches. The outcome is printed after the command
// returns, and close runs for unknown names too.
gboolean RunPending(gpointer data) {
    auto* pending = static_cast<PendingCommand*>(data);
    const char* outcome = "unknown";
    for (const NamedCommand& known : kCommands) {
        if (pending->name == known.name) {
            pending->command(known.id);
            outcome = "done";
        }
    }
    std::printf("command %s %s\n", pending->name.c_str(), outcome);
    std::fflush(stdout);
    pending->close();
    delete pending;
    return G_SOURCE_REMOVE;
}

// Disconnecting by data removes this handler after the first draw. The command starts from an idle
// callback, outside the draw signal, and returning FALSE lets the draw go on.
gboolean OnFirstDraw(GtkWidget* widget, cairo_t*, gpointer data) {
    g_signal_handlers_disconnect_matched(widget, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, data);
    g_idle_add(RunPending, data);
    return FALSE;
}

}  // namespace

// Without a command name or a window nothing is connected, and the program runs as it would alone.
void RunWhenDrawn(GtkWindow* window, std::function<void(std::uint16_t id)> command,
                  std::function<void()> close) {
    std::optional<std::string> name = CommandToRun();
    if (!name || !window) {
        return;
    }
    auto* pending = new PendingCommand{*name, std::move(command), std::move(close)};
    g_signal_connect_after(window, "draw", G_CALLBACK(OnFirstDraw), pending);
}

void CommandDialogShown(BuiltDialog& dialog, std::uint16_t id) {
    if (!CommandToRun()) {
        return;
    }
    // Printed once the dialog has been drawn.
    g_timeout_add(300, PrintAndClose, new Shown{&dialog, id});
}

// An empty QUORVANE_TEST_COMMAND counts as unset.
std::optional<std::string> CommandToRun() {
    std::optional<std::string> name = Variable("QUORVANE_TEST_COMMAND");
    if (name && name->empty()) {
        return std::nullopt;
    }
    return name;
}

// Only an unset QUORVANE_TEST_FILE leaves the chooser alone; an empty one reaches Choose, which
// cancels.
void FileChooserShown(GtkFileChooser* chooser) {
    std::optional<std::string> path = Variable("QUORVANE_TEST_FILE");
    if (!path) {
        return;
    }
    g_signal_connect(chooser, "confirm-overwrite", G_CALLBACK(AnswerReplace), nullptr);
    // Chosen once the chooser is shown and has read its folder.
    g_timeout_add(300, Choose, new Choice{chooser, *path});
}

}  // namespace command_test
