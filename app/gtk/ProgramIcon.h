#pragma once

#include <gtk/gtk.h>

#include <cstdint>

// Pictures from the program's resources: PNG bytes stored under the icon and bitmap numbers.
// Each is null (or nothing is set) while the resource is missing.

// Icon resource `id` scaled to `size` × `size` pixels; the caller owns it.
GdkPixbuf* LoadIconResource(std::uint16_t id, int size);
// Bitmap resource `id` as stored; the caller owns it.
GdkPixbuf* LoadBitmapResource(std::uint16_t id);

// The program's icon (resource 128) at 16 and 32 pixels, as every window of the program shows
// it. The one place that sets it.
void SetProgramIcon(GtkWindow* window);
