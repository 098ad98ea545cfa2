/*
 * Builds GTK windows from dialog templates. The font is measured by the Windows rule, and each
 * template rectangle is turned into pixels with it. Every control becomes a widget put on a
 * GtkFixed area and recorded by id in a BuiltDialog, and one style sheet then gives every widget
 * that font. A BuiltDialog owns its window and runs it modally on a nested main loop until
 * EndDialog; Esc and the close box become Cancel.
 */
#include "app/gtk/DialogBuilder.h"

#include <cmath>
#include <vector>

#include "app/gtk/ProgramIcon.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "resources/ControlIds.h"
#include "resources/DialogStyles.h"

namespace {

constexpr int kIdCancel = control_id::kCancel;

constexpr std::uint32_t kVisible = StyleFlag("WS_VISIBLE");
constexpr std::uint32_t kDisabled = StyleFlag("WS_DISABLED");
constexpr std::uint32_t kThickFrame = StyleFlag("WS_THICKFRAME");
constexpr std::uint32_t kModalFrame = StyleFlag("DS_MODALFRAME");
constexpr std::uint32_t kCentred = StyleFlag("DS_CENTER");

// The 52 letters whose average width is a dialog's horizontal base unit.
constexpr char kAverageWidthLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// A font face as CSS may name it: letters, digits and blanks only, so that no template text can
// change what the style sheet says.
std::string CssFamily(const std::u16string& face) {
    // Any other character is dropped rather than escaped: a face "Face-1; x" becomes "Face1 x",
    // and a face made only of such characters becomes empty, which both callers replace by Sans.
    std::string family;
    for (char16_t c : face) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u' ') {
            family.push_back(static_cast<char>(c));
        }
    }
    return family;
}

PangoFontDescription* DialogFontDescription(const std::u16string& face, int pointSize) {
    PangoFontDescription* description = pango_font_description_new();
    std::string family = CssFamily(face);
    // The dialog font of the templates exists on few systems; the sans-serif face stands in.
    family += family.empty() ? "Sans" : ",Sans";
    pango_font_description_set_family(description, family.c_str());
    // A point size of zero or less falls back to 8 points; Pango counts PANGO_SCALE units per
    // point.
    pango_font_description_set_size(description, (pointSize > 0 ? pointSize : 8) * PANGO_SCALE);
    return description;
}

// Every control of a dialog draws in the dialog's font, as the templates' sizes assume, and
// buttons and fields are no taller than their boxes.
void ApplyDialogStyle(GtkWidget* window, const std::u16string& face, int pointSize) {
    const std::string family = CssFamily(face);
    // The same fallbacks as DialogFontDescription (8 points, Sans) keep the drawn font close to
    // the measured one. The button, entry and combo rules shrink GTK's minimum heights and padding
    // so the templates' small boxes are not overgrown.
    const std::string css =
        "* { font-family: \"" + (family.empty() ? std::string("Sans") : family) +
        "\", sans-serif; font-size: " + std::to_string(pointSize > 0 ? pointSize : 8) +
        "pt; }\n"
        "button { min-height: 0; padding: 1px 6px; }\n"
        "entry { min-height: 0; padding-top: 1px; padding-bottom: 1px; }\n"
        "combobox button { padding-top: 0; padding-bottom: 0; }\n";
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr);
    // Added to every widget of the window, since a provider of one widget does not reach its
    // children.
    std::vector<GtkWidget*> pending{window};
    // Walks the widget tree with an explicit stack. Only widgets present now get the provider, so
    // anything a caller puts into a custom box after BuildDialog keeps the theme's style.
    while (!pending.empty()) {
        GtkWidget* widget = pending.back();
        pending.pop_back();
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                       GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* child = children; child; child = child->next) {
                pending.push_back(GTK_WIDGET(child->data));
            }
            g_list_free(children);
            // Buttons and combo boxes hold internal children that the list above leaves out.
            gtk_container_forall(
                GTK_CONTAINER(widget),
                [](GtkWidget* child, gpointer data) {
                    static_cast<std::vector<GtkWidget*>*>(data)->push_back(child);
                },
                &pending);
        }
    }
    // Each style context keeps its own reference to the provider, so the builder's reference is
    // dropped here.
    g_object_unref(provider);
}

GtkWidget* MakeStatic(const DialogControl& control) {
    // The kind is the masked type field, so SS_CENTER and SS_RIGHT are compared as values, not
    // tested as bits.
    const std::uint32_t kind = control.style & kStaticTypeMask;
    if (kind == StyleFlag("SS_BITMAP") || kind == StyleFlag("SS_ICON")) {
        return gtk_image_new();
    }
    if (kind == StyleFlag("SS_ETCHEDHORZ")) {
        return gtk_separator_new(GTK_ORIENTATION_HORIZONTAL);
    }
    GtkWidget* label = gtk_label_new(nullptr);
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), MnemonicLabel(control.text).c_str());
    float xalign = 0.0F;
    GtkJustification justify = GTK_JUSTIFY_LEFT;
    if (kind == StyleFlag("SS_CENTER")) {
        xalign = 0.5F;
        justify = GTK_JUSTIFY_CENTER;
    } else if (kind == StyleFlag("SS_RIGHT")) {
        xalign = 1.0F;
        justify = GTK_JUSTIFY_RIGHT;
    }
    gtk_label_set_xalign(GTK_LABEL(label), xalign);
    gtk_label_set_yalign(GTK_LABEL(label), 0.0F);
    gtk_label_set_justify(GTK_LABEL(label), justify);
    // Only the SS_LEFTNOWORDWRAP kind stays on one line; every other text kind wraps.
    gtk_label_set_line_wrap(GTK_LABEL(label), kind != StyleFlag("SS_LEFTNOWORDWRAP"));
    // A wrapping label asks for no more than its box, so it wraps there.
    gtk_label_set_width_chars(GTK_LABEL(label), 1);
    gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
    return label;
}

// The widget to place and the one to address; they differ for a field that scrolls.
struct MadeControl {
    GtkWidget* placed = nullptr;
    GtkWidget* addressed = nullptr;
    // Set for BS_DEFPUSHBUTTON only; BuildDialog makes that button the window's default.
    bool isDefault = false;
};

// Picks the widget by control class and styled kind; when no inner widget is named, the addressed
// widget is the placed one.
MadeControl MakeControl(const DialogControl& control) {
    MadeControl made;
    switch (control.controlClass) {
        case ControlClass::Button: {
            const std::uint32_t kind = control.style & kButtonTypeMask;
            if (kind == StyleFlag("BS_GROUPBOX")) {
                // A group box becomes a frame titled with the plain text, since the frame title is
                // given without mnemonic handling.
                made.placed = gtk_frame_new(PlainLabel(control.text).c_str());
            } else {
                made.placed = gtk_button_new_with_mnemonic(MnemonicLabel(control.text).c_str());
                made.isDefault = kind == StyleFlag("BS_DEFPUSHBUTTON");
            }
            break;
        }
        case ControlClass::Static:
            made.placed = MakeStatic(control);
            break;
        case ControlClass::Edit:
            if ((control.style & StyleFlag("ES_MULTILINE")) != 0) {
                GtkWidget* view = gtk_text_view_new();
                // The view wraps at words or characters and leaves Tab for moving focus. It is
                // shown here because only the scroller's visibility follows WS_VISIBLE.
                gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
                gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view), FALSE);
                gtk_text_view_set_editable(GTK_TEXT_VIEW(view),
                                           (control.style & StyleFlag("ES_READONLY")) == 0);
                GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
                gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
                gtk_container_add(GTK_CONTAINER(scroller), view);
                gtk_widget_show(view);
                made.placed = scroller;
                made.addressed = view;
            } else {
                made.placed = gtk_entry_new();
                // One character wide at minimum, so the template's pixel width sets the entry's
                // width.
                gtk_entry_set_width_chars(GTK_ENTRY(made.placed), 1);
                gtk_editable_set_editable(GTK_EDITABLE(made.placed),
                                          (control.style & StyleFlag("ES_READONLY")) == 0);
            }
            break;
        case ControlClass::ComboBox:
            made.placed = gtk_combo_box_text_new();
            break;
        default:
            // Web views, progress bars and any other class: the caller puts its widget inside.
            made.placed = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
            break;
    }
    if (!made.addressed) {
        made.addressed = made.placed;
    }
    return made;
}

// Returning TRUE keeps GTK from destroying the window; it stays until BuiltDialog hides or
// destroys it.
gboolean OnDelete(GtkWidget* /*window*/, GdkEvent* /*event*/, gpointer data) {
    static_cast<BuiltDialog*>(data)->Cancel();
    return TRUE;
}

// Only Escape is taken; FALSE lets every other key reach the focused control and the default
// button.
gboolean OnKey(GtkWidget* /*window*/, GdkEventKey* event, gpointer data) {
    if (event->keyval == GDK_KEY_Escape) {
        static_cast<BuiltDialog*>(data)->Cancel();
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// Example: "&Save && exit_now" becomes "_Save & exit__now". A "&" at the very end marks nothing
// and is dropped, and a "_" of the text is doubled so GTK shows it rather than taking it as a
// marker.
std::string MnemonicLabel(const std::u16string& text) {
    std::u16string label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                label += u'&';
                ++i;
            } else if (i + 1 < text.size()) {
                label += u'_';
            }
        } else if (text[i] == u'_') {
            label += u"__";
        } else {
            label += text[i];
        }
    }
    return Utf16ToUtf8(label);
}

// Example: "&Save && exit" becomes "Save & exit"; every single "&", a trailing one too, is
// removed.
std::string PlainLabel(const std::u16string& text) {
    std::u16string label;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            label += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            label += u'&';
            ++i;
        }
    }
    return Utf16ToUtf8(label);
}

DialogFontMetrics MeasureDialogFont(const std::u16string& face, int pointSize, GtkWidget* widget) {
    // A widget's context measures on the screen that widget is on; without a widget, on the
    // default screen.
    PangoContext* context = widget ? gtk_widget_create_pango_context(widget)
                                   : gdk_pango_context_get_for_screen(gdk_screen_get_default());
    PangoFontDescription* description = DialogFontDescription(face, pointSize);
    PangoLayout* layout = pango_layout_new(context);
    pango_layout_set_font_description(layout, description);
    pango_layout_set_text(layout, kAverageWidthLetters, -1);
    int width = 0;
    int height = 0;
    // Pixel size of the 52 letters laid out as one line; its height stands in when the font
    // metrics give no height.
    pango_layout_get_pixel_size(layout, &width, &height);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, description, nullptr);
    const int fontHeight = PANGO_PIXELS_CEIL(pango_font_metrics_get_ascent(metrics) +
                                             pango_font_metrics_get_descent(metrics));
    pango_font_metrics_unref(metrics);
    g_object_unref(layout);
    pango_font_description_free(description);
    g_object_unref(context);
    DialogFontMetrics font;
    // Windows rounds the 52 letters' width to the nearest whole average.
    font.averageCharWidth = (width / 26 + 1) / 2;
    font.charHeight = fontHeight > 0 ? fontHeight : height;
    return font;
}

BuiltDialog::BuiltDialog(GtkWidget* dialogWindow, GtkFixed* dialogArea, DialogFontMetrics metrics)
    : window(dialogWindow), area(dialogArea), font(metrics) {
    // The dialog holds its own reference, released in the destructor after gtk_widget_destroy, so
    // the window object outlives the destroy call.
    g_object_ref_sink(window);
    // Both handlers are given this object; they are disconnected before the window is destroyed,
    // so neither runs on a dialog being deleted.
    deleteHandler = g_signal_connect(window, "delete-event", G_CALLBACK(OnDelete), this);
    keyHandler = g_signal_connect(window, "key-press-event", G_CALLBACK(OnKey), this);
}

BuiltDialog::~BuiltDialog() {
    // A dialog deleted while its RunModal loop still runs quits that loop first.
    if (loop) {
        g_main_loop_quit(loop);
    }
    g_signal_handler_disconnect(window, deleteHandler);
    g_signal_handler_disconnect(window, keyHandler);
    gtk_widget_destroy(window);
    g_object_unref(window);
}

GtkWidget* BuiltDialog::Control(std::uint16_t id) const {
    auto found = controls.find(id);
    return found == controls.end() ? nullptr : found->second;
}

void BuiltDialog::AddControl(std::uint16_t id, GtkWidget* widget) {
    // Controls with the unnamed id are placed but never recorded, so they cannot collide in the
    // map. For any other repeated id, emplace keeps the first control.
    if (id != kUnnamedControlId) {
        controls.emplace(id, widget);
    }
}

void BuiltDialog::MoveControl(std::uint16_t id, int x, int y, int width, int height) {
    GtkWidget* widget = Control(id);
    // A field that scrolls is placed by its scrolled window.
    while (widget && gtk_widget_get_parent(widget) != GTK_WIDGET(area)) {
        widget = gtk_widget_get_parent(widget);
    }
    if (!widget) {
        return;
    }
    gtk_fixed_move(area, widget, x, y);
    gtk_widget_set_size_request(widget, width, height);
}

int BuiltDialog::RunModal() {
    // An EndDialog called before this run neither stops the loop nor is kept: the result is reset
    // here, and the loop waits for the next EndDialog.
    result = 0;
    loop = g_main_loop_new(nullptr, FALSE);
    gtk_widget_show(window);
    // The nested loop still dispatches every GTK event until EndDialog or the destructor quits it.
    // Afterwards the window is hidden, not destroyed, so it can be run again.
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    loop = nullptr;
    gtk_widget_hide(window);
    return result;
}

void BuiltDialog::EndDialog(int dialogResult) {
    result = dialogResult;
    if (loop) {
        g_main_loop_quit(loop);
    }
}

// With a handler set, the dialog keeps running unless the handler itself ends it.
void BuiltDialog::Cancel() {
    if (onCancel) {
        onCancel();
    } else {
        EndDialog(kIdCancel);
    }
}

std::unique_ptr<BuiltDialog> BuildDialog(const DialogTemplate& dialog, GtkWindow* parent) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), Utf16ToUtf8(dialog.caption).c_str());
    // Only WS_THICKFRAME makes the window resizable. DS_MODALFRAME makes it modal with the dialog
    // type hint, and DS_CENTER centres it over the parent, or on the screen without one.
    gtk_window_set_resizable(GTK_WINDOW(window), (dialog.style & kThickFrame) != 0);
    if ((dialog.style & kModalFrame) != 0) {
        gtk_window_set_modal(GTK_WINDOW(window), TRUE);
        gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    }
    if (parent) {
        gtk_window_set_transient_for(GTK_WINDOW(window), parent);
    }
    if ((dialog.style & kCentred) != 0) {
        gtk_window_set_position(GTK_WINDOW(window),
                                parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    }
    SetProgramIcon(GTK_WINDOW(window));

    // Measured on the new window's screen before any control is placed, because every rectangle
    // below is converted with these metrics.
    const DialogFontMetrics font = MeasureDialogFont(dialog.fontName, dialog.fontSize, window);
    GtkWidget* area = gtk_fixed_new();
    const PixelRect size = DialogRectToPixels(0, 0, dialog.cx, dialog.cy, font);
    gtk_widget_set_size_request(area, size.width, size.height);
    GtkWidget* client = area;
    if ((dialog.style & kThickFrame) != 0) {
        // The controls' extent must not hold a resizable window at its size: the area scrolls
        // without scroll bars, so the window can shrink and its owner lays the controls out
        // again for the size it then has.
        client = gtk_scrolled_window_new(nullptr, nullptr);
        gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(client), GTK_POLICY_EXTERNAL,
                                       GTK_POLICY_EXTERNAL);
        gtk_container_add(GTK_CONTAINER(client), area);
        gtk_widget_show(area);
    }
    gtk_container_add(GTK_CONTAINER(window), client);
    gtk_widget_show(client);

    // The controls are added after the BuiltDialog exists, so each is recorded by id as it is
    // placed.
    auto built = std::make_unique<BuiltDialog>(window, GTK_FIXED(area), font);
    built->SetClient(client);
    GList* focusChain = nullptr;
    GtkWidget* defaultButton = nullptr;
    for (const DialogControl& control : dialog.controls) {
        MadeControl made = MakeControl(control);
        const PixelRect box =
            DialogRectToPixels(control.x, control.y, control.cx, control.cy, font);
        // Every control is put on the area, a hidden one too, so later code can show or move it by
        // id.
        gtk_fixed_put(GTK_FIXED(area), made.placed, box.x, box.y);
        // A drop-down list's template height is that of its open list; closed it is one line.
        const bool oneLine = control.controlClass == ControlClass::ComboBox;
        // Height -1 lets the closed combo box take its natural one-line height, while its width
        // still comes from the template.
        gtk_widget_set_size_request(made.placed, box.width, oneLine ? -1 : box.height);
        gtk_widget_set_sensitive(made.placed, (control.style & kDisabled) == 0);
        if ((control.style & kVisible) != 0) {
            gtk_widget_show(made.placed);
        }
        if (made.isDefault) {
            gtk_widget_set_can_default(made.placed, TRUE);
            // When several push buttons are default ones, the last in template order wins.
            defaultButton = made.placed;
        }
        // The chain holds the placed widgets, so focus reaches a scrolling field through its
        // scrolled window.
        focusChain = g_list_append(focusChain, made.placed);
        built->AddControl(control.id, made.addressed);
    }
    // Tab moves through the controls in template order, as the templates mean it to.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_container_set_focus_chain(GTK_CONTAINER(area), focusChain);
    G_GNUC_END_IGNORE_DEPRECATIONS
    g_list_free(focusChain);
    if (defaultButton) {
        gtk_window_set_default(GTK_WINDOW(window), defaultButton);
    }
    // Styled last, so the provider reaches every control made above.
    ApplyDialogStyle(window, dialog.fontName, dialog.fontSize);
    return built;
}

std::unique_ptr<BuiltDialog> BuildLocalisedDialog(std::uint16_t id, GtkWindow* parent) {
    // Looked up in the program resources in the current UI language; a missing template yields
    // null with no message.
    std::optional<DialogTemplate> dialog =
        LoadDialogTemplate(ProgramResources(), id, GetUiLanguage());
    if (!dialog) {
        return nullptr;
    }
    return BuildDialog(*dialog, parent);
}
