#pragma once

#include <gtk/gtk.h>

#include <functional>

// Runs `work` to its end on a thread of its own while this thread keeps GTK's main loop going,
// so `window` goes on being drawn; the window takes no input and cannot be closed meanwhile,
// and shows the busy cursor. Returns when the work has ended. For work that waits on the
// network within its own time-outs: the window never waits longer than the work does.
void RunAwayFromWindow(GtkWindow* window, const std::function<void()>& work);
