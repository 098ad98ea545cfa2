/*
 * Draws static labels and logos the way the windows give them. A label's font is described by
 * face, cell height in pixels, weight and alignment; a logo is a bitmap resource stretched to a
 * given box. Pango sizes fonts by em, not by ascent plus descent, so the em size is found by
 * measuring the face once at a probe size and scaling in proportion.
 */
#include "app/gtk/Statics.h"

#include "app/gtk/ProgramIcon.h"

namespace {

// The font size whose ascent and descent together make `height` pixels, as a font's cell
// height is given.
int EmSizeForCellHeight(GtkWidget* widget, PangoFontDescription* description, int height) {
    // Worked example: if the face measures ascent plus descent of 117 px (117·1024 Pango units) at
    // the 100 px probe, a 13 px cell gives 13·100·1024·1024/(117·1024) = 11377 Pango units, about
    // 11.1 px.
    constexpr int kProbeSize = 100;
    pango_font_description_set_absolute_size(description, kProbeSize * PANGO_SCALE);
    PangoContext* context = gtk_widget_get_pango_context(widget);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    const int cell =
        pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    // With no usable metrics, the cell height itself is used as the em size.
    if (cell <= 0) {
        return height * PANGO_SCALE;
    }
    // The product is taken in 64 bits: 13·100·1024·1024 is already about 1.36e9, and taller cells
    // would pass the int range.
    return static_cast<int>(static_cast<long long>(height) * kProbeSize * PANGO_SCALE *
                            PANGO_SCALE / cell);
}

}  // namespace

void SetStaticFont(GtkWidget* label, const StaticFont& font) {
    PangoFontDescription* description = pango_font_description_new();
    // ",Sans" gives Pango a fallback family when the named face is not installed.
    pango_font_description_set_family(description, (font.face + ",Sans").c_str());
    pango_font_description_set_weight(description, static_cast<PangoWeight>(font.weight));
    const int size = EmSizeForCellHeight(label, description, font.height);

    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_family_new((font.face + ",Sans").c_str()));
    pango_attr_list_insert(attributes, pango_attr_size_new_absolute(size));
    pango_attr_list_insert(attributes,
                           pango_attr_weight_new(static_cast<PangoWeight>(font.weight)));
    // The text is forced to black, whatever colour the theme gives labels.
    pango_attr_list_insert(attributes, pango_attr_foreground_new(0, 0, 0));
    gtk_label_set_attributes(GTK_LABEL(label), attributes);
    pango_attr_list_unref(attributes);
    pango_font_description_free(description);

    // xalign places the text within the label, while justify lines up the lines of multi-line
    // text; both follow the same flag.
    gtk_label_set_xalign(GTK_LABEL(label), font.rightAligned ? 1.0F : 0.0F);
    gtk_label_set_justify(GTK_LABEL(label),
                          font.rightAligned ? GTK_JUSTIFY_RIGHT : GTK_JUSTIFY_LEFT);
    gtk_widget_queue_draw(label);
}

void ShowLogo(GtkWidget* image, std::uint16_t id, int width, int height) {
    GdkPixbuf* bitmap = LoadBitmapResource(id);
    // A missing bitmap, or a box of zero or negative size, leaves the image untouched. A bitmap
    // that was loaded is still released.
    if (!bitmap || width <= 0 || height <= 0) {
        if (bitmap) {
            g_object_unref(bitmap);
        }
        return;
    }
    // Scales to exactly width × height, so the bitmap's own aspect ratio is not kept.
    GdkPixbuf* filled = gdk_pixbuf_scale_simple(bitmap, width, height, GDK_INTERP_BILINEAR);
    gtk_image_set_from_pixbuf(GTK_IMAGE(image), filled);
    g_object_unref(filled);
    g_object_unref(bitmap);
}
