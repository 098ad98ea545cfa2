/*
 * Shows each message as a modal GTK message dialog with one OK button. While an object lives it is
 * the current message UI, and its destructor puts back the one it replaced.
 */
#include "app/gtk/GtkMessageUi.h"

#include <gtk/gtk.h>

#include "app/gtk/DesktopTestHooks.h"
#include "app/gtk/ProgramIcon.h"
#include "base/TextEncoding.h"

GtkMessageUi::GtkMessageUi() : previous(&CurrentMessageUi()) {
    InstallMessageUi(this);
}

GtkMessageUi::~GtkMessageUi() {
    InstallMessageUi(previous);
}

int GtkMessageUi::ShowMessage(WindowHandle owner, const std::u16string& caption,
                              const std::u16string& text, unsigned style) {
    GtkMessageType type = GTK_MESSAGE_OTHER;
    // Only the style's icon bits pick the type; any other icon, or none, gives a box without an
    // icon, and the answer returned is always OK.
    if ((style & 0xF0) == kMessageIconError) {
        type = GTK_MESSAGE_ERROR;
    } else if ((style & 0xF0) == kMessageIconInformation) {
        type = GTK_MESSAGE_INFO;
    }
    GtkWindow* parent = owner ? GTK_WINDOW(owner) : nullptr;
    // Text, not markup: a message may hold a file name.
    GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                            Utf16ToUtf8(text).c_str());
    gtk_window_set_title(GTK_WINDOW(box), Utf16ToUtf8(caption).c_str());
    SetProgramIcon(GTK_WINDOW(box));
    TestHooks().MessageShown(GTK_WINDOW(box), caption, text);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return kAnswerOk;
}
