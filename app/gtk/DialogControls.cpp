/*
 * Helpers for the commands' dialogs: listing a BuiltDialog's labels, wiring OK and Cancel to
 * EndDialog, and reading where a control was placed.
 */
#include "app/gtk/DialogControls.h"

#include "app/gtk/DialogBuilder.h"
#include "resources/ControlIds.h"

// Only direct children of the area are listed, so a frame's title and anything inside a custom box
// are left out.
std::vector<GtkLabel*> TemplateLabels(BuiltDialog& dialog) {
    std::vector<GtkLabel*> labels;
    GList* children = gtk_container_get_children(GTK_CONTAINER(dialog.Area()));
    for (GList* item = children; item; item = item->next) {
        if (GTK_IS_LABEL(item->data)) {
            labels.push_back(GTK_LABEL(item->data));
        }
    }
    g_list_free(children);
    return labels;
}

namespace {

struct ButtonEnd {
    BuiltDialog* dialog;
    int result;
};

void EndOnClick(GtkButton*, gpointer data) {
    auto* end = static_cast<ButtonEnd*>(data);
    end->dialog->EndDialog(end->result);
}

void FreeButtonEnd(gpointer data, GClosure*) {
    delete static_cast<ButtonEnd*>(data);
}

}  // namespace

void EndWithButtons(BuiltDialog& dialog) {
    for (std::uint16_t id : {control_id::kOk, control_id::kCancel}) {
        if (GtkWidget* button = dialog.Control(id); button && GTK_IS_BUTTON(button)) {
            // Each connection owns a heap ButtonEnd carrying the dialog and the button's id as
            // result, freed by FreeButtonEnd when the handler goes. A missing id or a widget that
            // is not a button is skipped.
            g_signal_connect_data(button, "clicked", G_CALLBACK(EndOnClick),
                                  new ButtonEnd{&dialog, id}, FreeButtonEnd, GConnectFlags(0));
        }
    }
}

ControlBox BoxOf(BuiltDialog& dialog, GtkWidget* control) {
    ControlBox box;
    gtk_container_child_get(GTK_CONTAINER(dialog.Area()), control, "x", &box.x, "y", &box.y,
                            nullptr);
    // The size is the one requested by the builder or MoveControl, not the allocation, so a combo
    // box reports height -1.
    gtk_widget_get_size_request(control, &box.width, &box.height);
    return box;
}
