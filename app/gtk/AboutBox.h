#pragma once

#include <gtk/gtk.h>

// The About box, modal over `owner`: the logo, the title in heavy weight, the program's version,
// the maker's notice, a separator line and the machine's physical memory, all in the UI
// language.
void RunAboutBox(GtkWindow* owner);
