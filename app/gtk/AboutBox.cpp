/*
 * Shows the About box from the dialog template of the UI language and adjusts its controls once
 * they are built. The logo is scaled to its box, the title is set heavy in the template's font, a
 * line is drawn in place of the separator placeholder, and the memory and version lines are filled
 * from their own template texts. Then the buttons are finished, the test hooks are told and the
 * dialog runs modally.
 */
#include "app/gtk/AboutBox.h"

#include <memory>
#include <optional>
#include <string>

#include "app/desktop/WindowTexts.h"
#include "app/gtk/DesktopTestHooks.h"
#include "app/gtk/DialogBuilder.h"
#include "app/gtk/DialogControls.h"
#include "app/gtk/Statics.h"
#include "base/TextEncoding.h"
#include "files/ProgramVersion.h"
#include "localisation/Localisation.h"
#include "platform/machine/Machine.h"
#include "resources/ControlIds.h"
#include "resources/DialogTemplate.h"

namespace {

constexpr std::uint16_t kLogoBitmap = 129;
constexpr int kHeavyWeight = 900;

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
    // Centred vertically: a box 10 pixels high at y 40 puts the line at y 44.
    gtk_fixed_put(dialog.Area(), line, box.x, box.y + (box.height - 2) / 2);
    gtk_widget_show(line);
}

void SetText(BuiltDialog& dialog, std::uint16_t id, const std::u16string& text) {
    GtkWidget* control = dialog.Control(id);
    // Only labels take the text; any other control, or a missing one, is left as it is.
    if (control && GTK_IS_LABEL(control)) {
        gtk_label_set_text(GTK_LABEL(control), Utf16ToUtf8(text).c_str());
    }
}

// The text of the first control with `id`, placeholder still in it; empty when no control has that
// id.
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
    // No template in the UI language means no box and no message.
    if (!about) {
        return;
    }
    std::unique_ptr<BuiltDialog> dialog = BuildDialog(*about, owner);
    if (GtkWidget* logo = dialog->Control(control_id::kLogo); logo && GTK_IS_IMAGE(logo)) {
        ControlBox box = BoxOf(*dialog, logo);
        ShowLogo(logo, kLogoBitmap, box.width, box.height);
    }
    if (GtkWidget* title = dialog->Control(control_id::kAboutTitle); title && GTK_IS_LABEL(title)) {
        StaticFont font;
        font.face = Utf16ToUtf8(about->fontName);
        // The title keeps the dialog's face and character height; only the weight changes.
        font.height = dialog->Font().charHeight;
        font.weight = kHeavyWeight;
        SetStaticFont(title, font);
    }
    DrawSeparator(*dialog);
    std::unique_ptr<Machine> machine = OpenLocalMachine();
    // A machine that cannot be opened leaves the number out of the memory line.
    SetText(*dialog, control_id::kAboutMemory,
            desktop::AboutMemoryLine(TemplateText(*about, control_id::kAboutMemory),
                                     machine ? machine->TotalPhysicalMemory() : std::nullopt));
    SetText(*dialog, control_id::kAboutVersion,
            desktop::AboutVersionLine(TemplateText(*about, control_id::kAboutVersion),
                                      BuildVersionSource().ReadProductVersion()));
    EndWithButtons(*dialog);
    TestHooks().CommandDialogShown(*dialog, dialog_id::kAbout);
    dialog->RunModal();
}
