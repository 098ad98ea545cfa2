#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <string>
#include <vector>

class BuiltDialog;

// What the commands' dialogs do with the controls their templates gave them.

// The static texts of the dialog, the unnamed ones included, in template order.
std::vector<GtkLabel*> TemplateLabels(BuiltDialog& dialog);

// The OK and Cancel buttons end the dialog with their ids.
void EndWithButtons(BuiltDialog& dialog);

// Where a control sits in the dialog's area, in pixels.
struct ControlBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
ControlBox BoxOf(BuiltDialog& dialog, GtkWidget* control);
