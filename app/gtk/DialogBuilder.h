#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "resources/DialogTemplate.h"
#include "resources/DialogUnits.h"

// A GTK window built from a dialog template: the controls placed in pixels on a fixed area in
// template order, which is also their tab order. The window is destroyed with the object.
class BuiltDialog {
public:
    BuiltDialog(GtkWidget* window, GtkFixed* area, DialogFontMetrics font);
    ~BuiltDialog();
    BuiltDialog(const BuiltDialog&) = delete;
    BuiltDialog& operator=(const BuiltDialog&) = delete;

    GtkWindow* Window() const { return GTK_WINDOW(window); }
    GtkFixed* Area() const { return area; }
    // What fills the window: the area, or for a resizable window the area's scrolled frame,
    // whose allocation is the client area's size.
    GtkWidget* Client() const { return client; }
    void SetClient(GtkWidget* widget) { client = widget; }
    const DialogFontMetrics& Font() const { return font; }
    // The control of that id; null when the template has none. Group boxes, labels and the like
    // that share the unnamed id are not found here.
    GtkWidget* Control(std::uint16_t id) const;
    // Places a control in pixels of the client area.
    void MoveControl(std::uint16_t id, int x, int y, int width, int height);

    // Runs the window as a modal dialog until EndDialog; returns the result given there.
    int RunModal();
    void EndDialog(int result);
    // What Esc and the close box do; by default the dialog ends with IDCANCEL.
    void SetCancelHandler(std::function<void()> handler) { onCancel = std::move(handler); }
    void Cancel();

    // Used by the builder while it adds the controls.
    void AddControl(std::uint16_t id, GtkWidget* widget);

private:
    GtkWidget* window;
    GtkFixed* area;
    GtkWidget* client = nullptr;
    DialogFontMetrics font;
    std::map<std::uint16_t, GtkWidget*> controls;
    std::function<void()> onCancel;
    GMainLoop* loop = nullptr;
    int result = 0;
    gulong deleteHandler = 0;
    gulong keyHandler = 0;
};

// The dialog font's metrics by the Windows rule: the average width of the font over the 52
// letters A-Z and a-z, and its height, in pixels of the screen of `widget` (null: the default).
DialogFontMetrics MeasureDialogFont(const std::u16string& face, int pointSize,
                                    GtkWidget* widget = nullptr);

// Builds `dialog` as a window of `parent` (null for none). Push buttons (the default one made
// the window's default), group boxes, static text left, right or centred, edit fields (several
// lines when so styled), drop-down lists, bitmap statics (an empty image the caller fills) and
// custom controls (an empty box the caller fills). "&" marks a mnemonic as GTK's "_" does. The
// caption, modality and resizing follow the styles; the program icon is set.
std::unique_ptr<BuiltDialog> BuildDialog(const DialogTemplate& dialog, GtkWindow* parent);

// Template `id` in the UI language, built; null when the template is missing (the dialog then
// does not open).
std::unique_ptr<BuiltDialog> BuildLocalisedDialog(std::uint16_t id, GtkWindow* parent);

// A template text with "&" mnemonics as GTK writes them: "&&" is a plain "&", and a "_" of the
// text stays itself.
std::string MnemonicLabel(const std::u16string& text);
// A template text shown as it stands, "&" markers removed ("&&" is one "&").
std::string PlainLabel(const std::u16string& text);
