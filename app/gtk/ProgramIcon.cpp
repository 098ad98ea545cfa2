/*
 * Decodes program resources, looked up by Windows resource type and number, into GdkPixbufs
 * through a pixbuf loader. Icons are scaled to a square size, and SetProgramIcon hands the 16- and
 * 32-pixel versions to a window.
 */
#include "app/gtk/ProgramIcon.h"

#include "localisation/Localisation.h"
#include "resources/ResourceModule.h"

namespace {

// Where the pictures are stored: the Windows numbers of the icon and bitmap types.
constexpr ResourceKey kIconType = ResourceKey::Number(3);
constexpr ResourceKey kBitmapType = ResourceKey::Number(2);
constexpr std::uint16_t kProgramIcon = 128;

GdkPixbuf* DecodePicture(ResourceKey type, std::uint16_t id) {
    std::size_t size = 0;
    const unsigned char* bytes =
        FindLocalisedResource(ProgramResources(), type, ResourceKey::Number(id), 0, &size);
    // A missing or empty resource gives null.
    if (!bytes || size == 0) {
        return nullptr;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    GdkPixbuf* picture = nullptr;
    if (gdk_pixbuf_loader_write(loader, bytes, size, nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        // The loader does not give the caller a reference, so one is taken to keep the picture
        // after the loader is released.
        picture = gdk_pixbuf_loader_get_pixbuf(loader);
        if (picture) {
            g_object_ref(picture);
        }
    } else {
        // Closed on failure too, so the loader is finished before it is released.
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return picture;
}

}  // namespace

GdkPixbuf* LoadIconResource(std::uint16_t id, int size) {
    GdkPixbuf* picture = DecodePicture(kIconType, id);
    if (!picture ||
        (gdk_pixbuf_get_width(picture) == size && gdk_pixbuf_get_height(picture) == size)) {
        return picture;
    }
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(picture, size, size, GDK_INTERP_BILINEAR);
    g_object_unref(picture);
    return scaled;
}

GdkPixbuf* LoadBitmapResource(std::uint16_t id) {
    return DecodePicture(kBitmapType, id);
}

void SetProgramIcon(GtkWindow* window) {
    GList* icons = nullptr;
    for (int size : {16, 32}) {
        if (GdkPixbuf* icon = LoadIconResource(kProgramIcon, size)) {
            icons = g_list_append(icons, icon);
        }
    }
    if (icons) {
        gtk_window_set_icon_list(window, icons);
    }
    // The window keeps its own references, so the list's are dropped here.
    g_list_free_full(icons, g_object_unref);
}
