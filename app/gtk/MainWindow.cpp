#include "app/gtk/MainWindow.h"

#include <utility>

#include "app/desktop/WindowTexts.h"
#include "app/gtk/DesktopTestHooks.h"
#include "app/gtk/MainWindowCommands.h"
#include "app/gtk/ProgramIcon.h"
#include "app/gtk/ReportView.h"
#include "app/gtk/Statics.h"
#include "base/TextEncoding.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "platform/trace/Trace.h"
#include "resources/ControlIds.h"
#include "resources/MenuTemplate.h"

namespace {

constexpr int kIdCancel = control_id::kCancel;

desktop::Size CurrentSize(BuiltDialog& dialog, std::uint16_t id) {
    desktop::Size size;
    if (GtkWidget* widget = dialog.Control(id)) {
        gtk_widget_get_size_request(widget, &size.width, &size.height);
    }
    return size;
}

void Place(BuiltDialog& dialog, std::uint16_t id, const desktop::Rect& rect) {
    dialog.MoveControl(id, rect.x, rect.y, rect.width, rect.height);
}

struct CommandTarget {
    CQuorvane2_0Dlg* window;
    std::uint16_t id;
};

}  // namespace

CQuorvane2_0Dlg::CQuorvane2_0Dlg()
    : m_dialog(BuildLocalisedDialog(dialog_id::kMainWindow, nullptr)) {}

CQuorvane2_0Dlg::~CQuorvane2_0Dlg() {
    if (m_layoutSource) {
        g_source_remove(m_layoutSource);
    }
    if (m_helpMenu) {
        gtk_widget_destroy(m_helpMenu);
        g_object_unref(m_helpMenu);
    }
}

GtkWidget* CQuorvane2_0Dlg::ReportHost() const {
    return m_dialog ? m_dialog->Control(control_id::kReportBrowser) : nullptr;
}

GtkWidget* CQuorvane2_0Dlg::BannerHost() const {
    return m_dialog ? m_dialog->Control(control_id::kBannerBrowser) : nullptr;
}

GtkWidget* CQuorvane2_0Dlg::StatusLine() const {
    return m_dialog ? m_dialog->Control(control_id::kMainStatus) : nullptr;
}

void CQuorvane2_0Dlg::SetStatusText(const std::u16string& text) {
    if (GtkWidget* status = StatusLine()) {
        gtk_label_set_text(GTK_LABEL(status), Utf16ToUtf8(text).c_str());
    }
}

int CQuorvane2_0Dlg::DoModal() {
    if (!m_dialog) {
        return -1;
    }
    OnInitDialog();
    return m_dialog->RunModal();
}

void CQuorvane2_0Dlg::OnInitDialog() {
    TraceLine("Start: BOOL CQuorvane2_0Dlg::OnInitDialog()");
    const desktop::StatusLineFont statusFont = desktop::StatusLineFontFor(GetUiLanguage());
    SetStaticFont(StatusLine(),
                  StaticFont{statusFont.face, statusFont.height, 400, statusFont.rightAligned});

    for (std::uint16_t id : {control_id::kOpen, control_id::kSaveAs, control_id::kSendToSupport,
                             control_id::kCancel}) {
        g_signal_connect_data(
            m_dialog->Control(id), "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                auto* target = static_cast<CommandTarget*>(data);
                target->window->OnCommand(target->id);
            }),
            new CommandTarget{this, id},
            [](gpointer data, GClosure*) { delete static_cast<CommandTarget*>(data); },
            GConnectFlags(0));
    }
    g_signal_connect(m_dialog->Client(), "size-allocate", G_CALLBACK(OnClientAllocate), this);

    // The window is whole, sized and in its place before the first report is made, and shown
    // while it is made: a large report's stylesheets take seconds, during which the window is
    // seen, busy, and its views draw the banner, then the tree and the summary as they arrive.
    SetUpHelpButton();
    PlaceWindow();
    GtkWindow* window = m_dialog->Window();
    gtk_widget_show(GTK_WIDGET(window));

    ShowReport();

    // Laid out once for the client area it has; every later size change lays it out again.
    LayOutForClientArea();
    if (GtkWidget* report = ReportHost()) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(report));
        gtk_widget_grab_focus(children ? GTK_WIDGET(children->data) : report);
        g_list_free(children);
    }
    // The test hooks wait for the window drawn with its report.
    TestHooks().WindowShown(*m_dialog, dialog_id::kMainWindow);
    TestHooks().MainWindowShown(
        window, [this](std::uint16_t id) { OnCommand(id); },
        [this] { m_dialog->EndDialog(kIdCancel); });
    TraceLine("End: BOOL CQuorvane2_0Dlg::OnInitDialog()");
}

void CQuorvane2_0Dlg::PlaceWindow() {
    GtkWindow* window = m_dialog->Window();
    GdkGeometry hints{};
    hints.min_width = desktop::kMinimumTrackingSize.width;
    hints.min_height = desktop::kMinimumTrackingSize.height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_default_size(window, desktop::kInitialWindowSize.width,
                                desktop::kInitialWindowSize.height);
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
}

void CQuorvane2_0Dlg::MakeReportViews() {
    if (m_reportView || !m_dialog) {
        return;
    }
    m_reportView = std::make_unique<ReportView>();
    for (auto [host, view] : {std::pair{BannerHost(), m_reportView->BannerWidget()},
                              std::pair{ReportHost(), m_reportView->ReportWidget()}}) {
        if (host && GTK_IS_BOX(host)) {
            gtk_box_pack_start(GTK_BOX(host), view, TRUE, TRUE, 0);
            gtk_widget_show(view);
        }
    }
    TestHooks().ReportViewMade(*m_reportView, GTK_WIDGET(m_dialog->Window()),
                               [this](int) { m_dialog->Cancel(); });
}

void CQuorvane2_0Dlg::SetUpHelpButton() {
    GtkWidget* help = m_dialog->Control(control_id::kHelp);
    if (!help) {
        return;
    }
    if (GdkPixbuf* icon = LoadIconResource(kHelpButtonIcon, 16)) {
        gtk_button_set_image(GTK_BUTTON(help), gtk_image_new_from_pixbuf(icon));
        gtk_button_set_image_position(GTK_BUTTON(help), GTK_POS_LEFT);
        gtk_button_set_always_show_image(GTK_BUTTON(help), TRUE);
        g_object_unref(icon);
    }
    m_helpMenu = gtk_menu_new();
    g_object_ref_sink(m_helpMenu);
    std::optional<MenuTemplate> menuTemplate =
        LoadMenuTemplate(ProgramResources(), kHelpMenu, GetUiLanguage());
    for (const MenuTemplateItem& item :
         menuTemplate ? menuTemplate->items : std::vector<MenuTemplateItem>{}) {
        if (item.IsSeparator()) {
            gtk_menu_shell_append(GTK_MENU_SHELL(m_helpMenu), gtk_separator_menu_item_new());
            continue;
        }
        // The menu's own texts are English; each command is labelled in the UI language.
        std::u16string text = item.text;
        for (const MenuLabel& label : kHelpMenuLabels) {
            if (label.commandId == item.commandId) {
                text = LoadLocalisedString(ProgramResources(), label.stringId);
            }
        }
        GtkWidget* entry = gtk_menu_item_new_with_label(Utf16ToUtf8(text).c_str());
        g_signal_connect_data(
            entry, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                auto* target = static_cast<CommandTarget*>(data);
                target->window->OnCommand(target->id);
            }),
            new CommandTarget{this, item.commandId},
            [](gpointer data, GClosure*) { delete static_cast<CommandTarget*>(data); },
            GConnectFlags(0));
        gtk_menu_shell_append(GTK_MENU_SHELL(m_helpMenu), entry);
    }
    gtk_widget_show_all(m_helpMenu);
    gtk_menu_attach_to_widget(GTK_MENU(m_helpMenu), help, nullptr);
    g_signal_connect(help, "clicked", G_CALLBACK(+[](GtkButton* button, gpointer menu) {
                         gtk_menu_popup_at_widget(GTK_MENU(menu), GTK_WIDGET(button),
                                                  GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_SOUTH_WEST,
                                                  nullptr);
                     }),
                     m_helpMenu);
}

void CQuorvane2_0Dlg::OnCommand(std::uint16_t id) {
    switch (id) {
        case control_id::kOpen:
            OnOpen();
            break;
        case control_id::kSaveAs:
            OnSaveAs();
            break;
        case control_id::kSendToSupport:
            OnSendToSupport();
            break;
        case control_id::kCancel:
            m_dialog->EndDialog(kIdCancel);
            break;
        case command_id::kHelp:
            OnHelp();
            break;
        case command_id::kCheckForUpdates:
            OnCheckForUpdates();
            break;
        case command_id::kAbout:
            OnAbout();
            break;
        default:
            break;
    }
}

// Controls moved while GTK allocates the client keep their old places until something else
// asks for a layout: a size the window manager gives would never be laid out. So the layout
// runs just after the allocation, for the size the client has then.
void CQuorvane2_0Dlg::OnClientAllocate(GtkWidget* /*client*/, GdkRectangle* /*allocation*/,
                                       gpointer window) {
    auto* self = static_cast<CQuorvane2_0Dlg*>(window);
    if (!self->m_layoutSource) {
        self->m_layoutSource =
            g_idle_add_full(G_PRIORITY_HIGH_IDLE, LayOutForClient, self, nullptr);
    }
}

gboolean CQuorvane2_0Dlg::LayOutForClient(gpointer window) {
    auto* self = static_cast<CQuorvane2_0Dlg*>(window);
    self->m_layoutSource = 0;
    self->LayOutForClientArea();
    return G_SOURCE_REMOVE;
}

void CQuorvane2_0Dlg::LayOutForClientArea() {
    GtkWidget* client = m_dialog->Client();
    if (client && gtk_widget_get_allocated_width(client) > 1) {
        OnSize(gtk_widget_get_allocated_width(client), gtk_widget_get_allocated_height(client));
    } else {
        OnSize(desktop::kInitialWindowSize.width, desktop::kInitialWindowSize.height);
    }
}

void CQuorvane2_0Dlg::OnSize(int width, int height) {
    BuiltDialog& dialog = *m_dialog;
    const desktop::MainWindowButtonSizes buttons{
        CurrentSize(dialog, control_id::kCancel), CurrentSize(dialog, control_id::kSendToSupport),
        CurrentSize(dialog, control_id::kSaveAs), CurrentSize(dialog, control_id::kOpen)};
    const desktop::MainWindowLayout layout = desktop::OnSize(width, height, buttons);
    // Moving a control asks for a new allocation; the same layout twice would ask for ever.
    if (m_bLaidOut && layout == m_lastLayout) {
        return;
    }
    TraceLine("Start: void CQuorvane2_0Dlg::OnSize");
    m_lastLayout = layout;
    m_bLaidOut = true;
    Place(dialog, control_id::kBannerBrowser, layout.m_browserBanner);
    Place(dialog, control_id::kMainStatus, layout.m_status);
    Place(dialog, control_id::kReportBrowser, layout.m_browserReport);
    Place(dialog, control_id::kHelp, layout.m_btnHelp);
    Place(dialog, control_id::kOpen, layout.m_btnOpen);
    Place(dialog, control_id::kSaveAs, layout.m_btnSaveAs);
    Place(dialog, control_id::kSendToSupport, layout.m_btnSend);
    Place(dialog, control_id::kCancel, layout.m_btnClose);
    TraceLine("End: void CQuorvane2_0Dlg::OnSize");
}

// Turns m_strReportXml into the banner and report pages in BannerHost() and ReportHost() and
// sets the status line ("Date generated ..."). The frames are filled as they finish loading.
void CQuorvane2_0Dlg::ShowReport() {
    TraceLine("Start: void CQuorvane2_0Dlg::ShowReport()");
    MakeReportViews();
    // The date is read from the report while the stylesheets run: a large report takes a while
    // to read.
    std::u16string displayTime;
    auto readDisplayTime = [this, &displayTime] {
        ReportFiles files(m_strReportXml);
        displayTime = files.GetReportDisplayTime();
    };
    if (m_reportView) {
        m_reportView->ShowReport(m_strReportXml, readDisplayTime);
    } else {
        readDisplayTime();
    }
    SetStatusText(desktop::StatusLineText(ProgramResources(), displayTime));
    if (GtkWidget* status = StatusLine()) {
        gtk_widget_queue_draw(status);
    }
    TraceLine("End: void CQuorvane2_0Dlg::ShowReport()");
}

// The command hooks below are filled by the commands; each runs to its end on the UI thread.

// Open: choose a report file, read it into m_strReportXml, then ShowReport().
void CQuorvane2_0Dlg::OnOpen() {
    if (main_window_commands::OpenReport(Window(), m_strReportXml)) {
        m_scannedOn.reset();
        ShowReport();
    }
}

// Save As: save m_strReportXml as a report file the user chooses.
void CQuorvane2_0Dlg::OnSaveAs() {
    main_window_commands::SaveReportAs(Window(), m_strReportXml, m_scannedOn);
}

// Send to Veltrona: the send dialog, then the report mailed to support.
void CQuorvane2_0Dlg::OnSendToSupport() {
    main_window_commands::SendToSupport(Window(), m_strReportXml, m_scannedOn);
}

// Help (menu): the help document of the UI language, opened by the desktop.
void CQuorvane2_0Dlg::OnHelp() {
    main_window_commands::OpenHelp();
}

// Check For Updates (menu): ask the update server and show its answer.
void CQuorvane2_0Dlg::OnCheckForUpdates() {
    main_window_commands::CheckForUpdates(Window());
}

// About (menu): the About box, modal.
void CQuorvane2_0Dlg::OnAbout() {
    main_window_commands::ShowAbout(Window());
}
