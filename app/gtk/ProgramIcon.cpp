#include "app/gtk/ProgramIcon.h"

#include <optional>
#include <span>

#include "resources/PictureResources.h"
#include "resources/ResourceModule.h"

namespace {

constexpr std::uint16_t kProgramIcon = 128;

GdkPixbuf* DecodePng(std::span<const unsigned char> png) {
    if (png.empty()) {
        return nullptr;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (!loader) {
        return nullptr;
    }
    GdkPixbuf* picture = nullptr;
    if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(loader, nullptr)) {
        picture = gdk_pixbuf_loader_get_pixbuf(loader);
        if (picture) {
            g_object_ref(picture);
        }
    } else {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
    return picture;
}

}  // namespace

GdkPixbuf* LoadIconResource(std::uint16_t id, int size) {
    std::optional<IconImage> image = FindIconImage(ProgramResources(), id, size);
    GdkPixbuf* picture = image ? DecodePng(image->png) : nullptr;
    if (!picture ||
        (gdk_pixbuf_get_width(picture) == size && gdk_pixbuf_get_height(picture) == size)) {
        return picture;
    }
    GdkPixbuf* scaled = gdk_pixbuf_scale_simple(picture, size, size, GDK_INTERP_BILINEAR);
    g_object_unref(picture);
    return scaled;
}

GdkPixbuf* LoadBitmapResource(std::uint16_t id) {
    return DecodePng(FindBitmapPng(ProgramResources(), id));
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
    g_list_free_full(icons, g_object_unref);
}
