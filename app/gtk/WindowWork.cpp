/*
 * Runs a task on a worker thread while a nested GLib loop keeps the window drawn, with the
 * window's input off, its close refused and the busy cursor shown. Once the task returns, the
 * worker queues an idle call on the default context, which quits the loop. The calling thread then
 * joins the worker and restores the window's sensitivity, cursor and close handling.
 */
#include "app/gtk/WindowWork.h"

#include <thread>

namespace {

struct AwayState {
    GMainLoop* loop = nullptr;
};

gboolean QuitWhenDone(gpointer data) {
    g_main_loop_quit(static_cast<AwayState*>(data)->loop);
    return G_SOURCE_REMOVE;
}

// Returning TRUE from "delete-event" stops the window from closing.
gboolean KeepOpen(GtkWidget*, GdkEvent*, gpointer) {
    return TRUE;
}

}  // namespace

void RunAwayFromWindow(GtkWindow* window, const std::function<void()>& work) {
    GtkWidget* widget = window ? GTK_WIDGET(window) : nullptr;
    gulong closeHandler = 0;
    bool wasSensitive = true;
    GdkCursor* busy = nullptr;
    if (widget) {
        // The earlier sensitivity is kept, so a window that was already insensitive stays so
        // afterwards.
        wasSensitive = gtk_widget_get_sensitive(widget);
        gtk_widget_set_sensitive(widget, FALSE);
        closeHandler = g_signal_connect(widget, "delete-event", G_CALLBACK(KeepOpen), nullptr);
        if (GdkWindow* surface = gtk_widget_get_window(widget)) {
            busy = gdk_cursor_new_from_name(gdk_window_get_display(surface), "wait");
            gdk_window_set_cursor(surface, busy);
        }
    }

    // The state lives until the loop has run the worker's last call and the worker is joined.
    AwayState state;
    // The loop runs on the default context, the one g_idle_add queues to, so the worker's idle
    // call quits this loop.
    state.loop = g_main_loop_new(nullptr, FALSE);
    std::thread worker([&] {
        work();
        // The idle call is queued only after `work` returns, so the loop cannot end before the
        // work does.
        g_idle_add(QuitWhenDone, &state);
    });
    g_main_loop_run(state.loop);
    // Joining before returning keeps the stack-held `state` alive for as long as the worker can
    // touch it.
    worker.join();
    g_main_loop_unref(state.loop);

    if (widget) {
        if (GdkWindow* surface = gtk_widget_get_window(widget)) {
            gdk_window_set_cursor(surface, nullptr);
        }
        if (busy) {
            g_object_unref(busy);
        }
        g_signal_handler_disconnect(widget, closeHandler);
        gtk_widget_set_sensitive(widget, wasSensitive);
    }
}
