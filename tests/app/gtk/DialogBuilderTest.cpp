/*
 * Checks how dialog templates become GTK windows: label mnemonic conversion runs without a
 * display, and the remaining tests build real dialogs on a private X server shared by the whole
 * suite. Each GUI test loads an English template, builds it with BuildDialog and inspects the
 * result through BuiltDialog's Window, Area, Control and Font. It checks pixel placement from
 * dialog units, the widget type for each control kind, a focus chain in template order, and that
 * Escape or the close box ends RunModal with the cancel id.
 */
#include "app/gtk/DialogBuilder.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "localisation/Localisation.h"
#include "resources/ControlIds.h"
#include "resources/DialogStyles.h"
#include "tests/app/gtk/PrivateDisplay.h"

namespace {

TEST(MnemonicLabelTest, TemplateMarkersBecomeGtkMnemonics) {
    // Each case reads: '&' marks the next letter, "&&" is a literal ampersand, a literal
    // underscore must be doubled for GTK, a trailing '&' marks nothing and is dropped, and
    // non-ASCII letters pass through unchanged.
    struct Case {
        std::u16string text;
        std::string mnemonic;
        std::string plain;
    } cases[] = {
        {u"&Open...", "_Open...", "Open..."},
        {u"Save &As ...", "Save _As ...", "Save As ..."},
        {u"Tom && Jerry", "Tom & Jerry", "Tom & Jerry"},
        {u"file_name", "file__name", "file_name"},
        {u"trailing&", "trailing", "trailing"},
        {u"Ä&ndern", "Ä_ndern", "Ändern"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MnemonicLabel(c.text), c.mnemonic);
        EXPECT_EQ(PlainLabel(c.text), c.plain);
    }
}

// The builder draws on a private X server started once for the test program.
class DialogBuilderGuiTest : public ::testing::Test {
protected:
    // Runs once per suite. The environment has to point at the new server before gtk_init_check,
    // because GTK opens its display there. If the server fails, ready stays false and each test's
    // SetUp reports why.
    static void SetUpTestSuite() {
        display = new PrivateDisplay();
        if (display->Started()) {
            display->Enter();
            ready = gtk_init_check(nullptr, nullptr);
        }
    }
    // Deleting the display stops its Xvfb process.
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        // Asserting here, rather than in SetUpTestSuite, makes every test fail with the server's
        // reason instead of touching a null GTK display.
        ASSERT_TRUE(display->Started()) << display->Failure();
        ASSERT_TRUE(ready);
        // The label assertions below compare against English text, so the UI language is pinned
        // for each test.
        OverrideUiLanguage(kUiEnglish);
    }

    // A missing template records a failure but still returns an empty template, so the caller goes
    // on without an exception.
    static DialogTemplate Template(std::uint16_t id) {
        std::optional<DialogTemplate> dialog =
            LoadDialogTemplate(ProgramResources(), id, kUiEnglish);
        EXPECT_TRUE(dialog.has_value());
        return dialog.value_or(DialogTemplate{});
    }

    // Walks up from the control to the ancestor that is a direct child of the dialog area, since
    // only that widget has x and y child properties there. If the id is unknown, or the control
    // never reaches the area, the default PixelRect is returned.
    static PixelRect Placed(BuiltDialog& dialog, std::uint16_t id) {
        GtkWidget* widget = dialog.Control(id);
        while (widget && gtk_widget_get_parent(widget) != GTK_WIDGET(dialog.Area())) {
            widget = gtk_widget_get_parent(widget);
        }
        PixelRect rect;
        if (!widget) {
            return rect;
        }
        gtk_container_child_get(GTK_CONTAINER(dialog.Area()), widget, "x", &rect.x, "y", &rect.y,
                                nullptr);
        gtk_widget_get_size_request(widget, &rect.width, &rect.height);
        return rect;
    }

    static PrivateDisplay* display;
    static bool ready;
};

PrivateDisplay* DialogBuilderGuiTest::display = nullptr;
bool DialogBuilderGuiTest::ready = false;

TEST_F(DialogBuilderGuiTest, ControlsArePlacedInPixelsOfTheDialogFont) {
    for (std::uint16_t id : {dialog_id::kMainWindow, dialog_id::kProgress, dialog_id::kSend,
                             dialog_id::kAbout, dialog_id::kUpdateAvailable}) {
        SCOPED_TRACE(id);
        DialogTemplate dialogTemplate = Template(id);
        std::unique_ptr<BuiltDialog> dialog = BuildDialog(dialogTemplate, nullptr);
        ASSERT_TRUE(dialog);
        const DialogFontMetrics& font = dialog->Font();
        // A font of 8 points at the screen's resolution: a few pixels wide, a dozen or so high.
        EXPECT_GT(font.averageCharWidth, 3);
        EXPECT_GT(font.charHeight, 8);
        for (const DialogControl& control : dialogTemplate.controls) {
            // Controls without an id of their own are not looked up.
            if (control.id == kUnnamedControlId) {
                continue;
            }
            PixelRect expected =
                DialogRectToPixels(control.x, control.y, control.cx, control.cy, font);
            PixelRect placed = Placed(*dialog, control.id);
            EXPECT_EQ(placed.x, expected.x) << control.id;
            EXPECT_EQ(placed.y, expected.y) << control.id;
            EXPECT_EQ(placed.width, expected.width) << control.id;
            // Combo boxes are exempt from the height check; every other dimension must match
            // exactly.
            if (control.controlClass != ControlClass::ComboBox) {
                EXPECT_EQ(placed.height, expected.height) << control.id;
            }
        }
        int width = 0;
        int height = 0;
        gtk_widget_get_size_request(GTK_WIDGET(dialog->Area()), &width, &height);
        // The whole area scales the same way: horizontal units are quarters of averageCharWidth
        // and vertical units eighths of charHeight. For example, cx 200 with an average width of 6
        // gives 300 pixels.
        EXPECT_EQ(width, MulDivRounded(dialogTemplate.cx, font.averageCharWidth, 4));
        EXPECT_EQ(height, MulDivRounded(dialogTemplate.cy, font.charHeight, 8));
    }
}

TEST_F(DialogBuilderGuiTest, EachKindOfControlBecomesItsWidget) {
    std::unique_ptr<BuiltDialog> progress = BuildDialog(Template(dialog_id::kProgress), nullptr);
    EXPECT_STREQ(gtk_window_get_title(progress->Window()), "Veltrona Quorvane Standard");
    EXPECT_TRUE(gtk_window_get_modal(progress->Window()));
    EXPECT_FALSE(gtk_window_get_resizable(progress->Window()));
    ASSERT_TRUE(GTK_IS_BUTTON(progress->Control(control_id::kCancel)));
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(progress->Control(control_id::kCancel))),
                 "Cancel");
    ASSERT_TRUE(GTK_IS_LABEL(progress->Control(control_id::kProgressStatus)));
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(progress->Control(control_id::kProgressStatus))),
                 "Scanning your system...");
    EXPECT_TRUE(GTK_IS_IMAGE(progress->Control(control_id::kLogo)));
    // The progress bar's class is no standard one: an empty host for the caller's widget.
    ASSERT_TRUE(GTK_IS_BOX(progress->Control(control_id::kProgressBar)));
    GList* children =
        gtk_container_get_children(GTK_CONTAINER(progress->Control(control_id::kProgressBar)));
    EXPECT_EQ(children, nullptr);
    g_list_free(children);
    // An id that appears in no control yields nullptr, not a placeholder widget.
    EXPECT_EQ(progress->Control(4711), nullptr);

    std::unique_ptr<BuiltDialog> send = BuildDialog(Template(dialog_id::kSend), nullptr);
    EXPECT_TRUE(GTK_IS_ENTRY(send->Control(control_id::kSendName)));
    EXPECT_TRUE(GTK_IS_TEXT_VIEW(send->Control(control_id::kSendComment)));
    EXPECT_TRUE(GTK_IS_COMBO_BOX(send->Control(control_id::kSendProfiles)));
    // The OK button is the window's default widget, so Enter activates it.
    EXPECT_EQ(gtk_window_get_default_widget(send->Window()), send->Control(control_id::kOk));

    std::unique_ptr<BuiltDialog> main = BuildDialog(Template(dialog_id::kMainWindow), nullptr);
    EXPECT_TRUE(gtk_window_get_resizable(main->Window()));
    EXPECT_FALSE(gtk_window_get_modal(main->Window()));
    GtkWidget* open = main->Control(control_id::kOpen);
    // The label keeps GTK's underscore marker, and use_underline makes it a mnemonic rather than
    // literal text.
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(open)), "_Open...");
    EXPECT_TRUE(gtk_button_get_use_underline(GTK_BUTTON(open)));
    EXPECT_TRUE(GTK_IS_BOX(main->Control(control_id::kReportBrowser)));
}

TEST_F(DialogBuilderGuiTest, TabOrderIsTemplateOrder) {
    DialogTemplate dialogTemplate = Template(dialog_id::kMainWindow);
    std::unique_ptr<BuiltDialog> dialog = BuildDialog(dialogTemplate, nullptr);
    GList* chain = nullptr;
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    ASSERT_TRUE(gtk_container_get_focus_chain(GTK_CONTAINER(dialog->Area()), &chain));
    G_GNUC_END_IGNORE_DEPRECATIONS
    std::vector<GtkWidget*> order;
    for (GList* item = chain; item; item = item->next) {
        order.push_back(GTK_WIDGET(item->data));
    }
    g_list_free(chain);
    ASSERT_EQ(order.size(), dialogTemplate.controls.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i], dialog->Control(dialogTemplate.controls[i].id)) << i;
    }
}

TEST_F(DialogBuilderGuiTest, EscapeAndTheCloseBoxCancel) {
    for (bool escape : {true, false}) {
        std::unique_ptr<BuiltDialog> dialog = BuildDialog(Template(dialog_id::kAbout), nullptr);
        // The idle callbacks fire only once RunModal's loop is running, so each one acts on a
        // dialog that is already shown.
        g_idle_add(escape ? static_cast<GSourceFunc>([](gpointer data) -> gboolean {
                       GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
                       key->key.window = gtk_widget_get_window(GTK_WIDGET(data));
                       // gdk_event_free drops a reference to the event's window, so one is taken
                       // here to keep the counts balanced.
                       g_object_ref(key->key.window);
                       key->key.keyval = GDK_KEY_Escape;
                       // Gives the synthetic event the default seat's keyboard as its device, as a
                       // real key press would have.
                       gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(
                                                     gdk_display_get_default())));
                       gtk_widget_event(GTK_WIDGET(data), key);
                       gdk_event_free(key);
                       return G_SOURCE_REMOVE;
                   })
                          : static_cast<GSourceFunc>([](gpointer data) -> gboolean {
                                gtk_window_close(GTK_WINDOW(data));
                                return G_SOURCE_REMOVE;
                            }),
                   dialog->Window());
        EXPECT_EQ(dialog->RunModal(), control_id::kCancel) << (escape ? "Esc" : "close box");
    }
}

}  // namespace
