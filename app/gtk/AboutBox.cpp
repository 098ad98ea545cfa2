#include "app/gtk/AboutBox.h"

#include <memory>
#include <optional>
#include <string>

#include "app/desktop/WindowTexts.h"
#include "app/gtk/CommandTestMode.h"
#include "app/gtk/DialogBuilder.h"
#include "app/gtk/DialogControls.h"
#include "base/TextEncoding.h"
#include "files/ProgramVersion.h"
#include "localisation/Localisation.h"
#include "platform/machine/Machine.h"
#include "resources/ControlIds.h"
#include "resources/DialogTemplate.h"

namespace {

inline constexpr ResourceKey kBitmapType = ResourceKey::Number(2);
inline constexpr ResourceKey kLogoBitmap = ResourceKey::Number(129);
inline constexpr int kHeavyWeight = 900;

// The logo resource scaled to fill its control; the control stays empty without one.
void ShowLogo(BuiltDialog& dialog) {
    GtkWidget* logo = dialog.Control(control_id::kLogo);
    std::size_t size = 0;
    const unsigned char* bytes =
        FindLocalisedResource(ProgramResources(), kBitmapType, kLogoBitmap, GetUiLanguage(), &size);
    if (!logo || !GTK_IS_IMAGE(logo) || !bytes || size == 0) {
        return;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool loaded = gdk_pixbuf_loader_write(loader, bytes, size, nullptr) &&
                  gdk_pixbuf_loader_close(loader, nullptr);
    GdkPixbuf* picture = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    ControlBox box = BoxOf(dialog, logo);
    if (picture && box.width > 0 && box.height > 0) {
        GdkPixbuf* scaled =
            gdk_pixbuf_scale_simple(picture, box.width, box.height, GDK_INTERP_BILINEAR);
        gtk_image_set_from_pixbuf(GTK_IMAGE(logo), scaled);
        g_object_unref(scaled);
    }
    if (!loaded) {
        gdk_pixbuf_loader_close(loader, nullptr);
    }
    g_object_unref(loader);
}

void SetHeavy(GtkWidget* title) {
    if (!title || !GTK_IS_LABEL(title)) {
        return;
    }
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_weight_new(PangoWeight(kHeavyWeight)));
    gtk_label_set_attributes(GTK_LABEL(title), attributes);
    pango_attr_list_unref(attributes);
}

// An etched line of two pixels across the middle of the control, in place of its text.
void DrawSeparator(BuiltDialog& dialog) {
    GtkWidget* placeholder = dialog.Control(control_id::kAboutSeparator);
    if (!placeholder) {
        return;
    }
    ControlBox box = BoxOf(dialog, placeholder);
    gtk_widget_hide(placeholder);
    GtkWidget* line = gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_widget_set_size_request(line, box.width, 2);
    gtk_fixed_put(dialog.Area(), line, box.x, box.y + (box.height - 2) / 2);
    gtk_widget_show(line);
}

void SetText(BuiltDialog& dialog, std::uint16_t id, const std::u16string& text) {
    GtkWidget* control = dialog.Control(id);
    if (control && GTK_IS_LABEL(control)) {
        gtk_label_set_text(GTK_LABEL(control), Utf16ToUtf8(text).c_str());
    }
}

std::u16string TemplateText(const DialogTemplate& dialog, std::uint16_t id) {
    for (const DialogControl& control : dialog.controls) {
        if (control.id == id) {
            return control.text;
        }
    }
    return std::u16string();
}

}  // namespace

void RunAboutBox(GtkWindow* owner) {
    std::optional<DialogTemplate> about =
        LoadDialogTemplate(ProgramResources(), dialog_id::kAbout, GetUiLanguage());
    if (!about) {
        return;
    }
    std::unique_ptr<BuiltDialog> dialog = BuildDialog(*about, owner);
    ShowLogo(*dialog);
    SetHeavy(dialog->Control(control_id::kAboutTitle));
    DrawSeparator(*dialog);
    std::unique_ptr<Machine> machine = OpenLocalMachine();
    SetText(*dialog, control_id::kAboutMemory,
            desktop::AboutMemoryLine(TemplateText(*about, control_id::kAboutMemory),
                                     machine ? machine->TotalPhysicalMemory() : std::nullopt));
    SetText(*dialog, control_id::kAboutVersion,
            desktop::AboutVersionLine(TemplateText(*about, control_id::kAboutVersion),
                                      BuildVersionSource().ReadProductVersion()));
    EndWithButtons(*dialog);
    command_test::CommandDialogShown(*dialog, dialog_id::kAbout);
    dialog->RunModal();
}
