#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <optional>
#include <string>

#include "app/desktop/MainWindowLayout.h"
#include "app/gtk/DialogBuilder.h"
#include "files/ReportFiles.h"
#include "localisation/MessageUi.h"

class ReportView;

// The main window (template 102): the banner and the report in two host areas that the report
// view fills, the status line between them, and the buttons below. Resizable, never smaller
// than 800 × 600 pixels; Close, Esc and the close box end it.
class CQuorvane2_0Dlg {
public:
    CQuorvane2_0Dlg();
    virtual ~CQuorvane2_0Dlg();
    CQuorvane2_0Dlg(const CQuorvane2_0Dlg&) = delete;
    CQuorvane2_0Dlg& operator=(const CQuorvane2_0Dlg&) = delete;

    // Shows the window with the report in m_strReportXml and returns IDCANCEL once it is
    // closed; -1 when the template is missing.
    int DoModal();

    // The report shown, as XML text. Set before DoModal; the Open command replaces it.
    std::u16string m_strReportXml;
    // The machine a scanned report was scanned on, whose name its files take; none for a report
    // opened from a file.
    std::optional<ScannedMachine> m_scannedOn;

    GtkWindow* Window() const { return m_dialog ? m_dialog->Window() : nullptr; }
    // The owner of the window's messages and dialogs.
    WindowHandle Handle() const { return Window(); }
    BuiltDialog* Dialog() const { return m_dialog.get(); }
    // The host areas of the report (control 1006) and banner (1034): empty boxes whose one
    // child fills them.
    GtkWidget* ReportHost() const;
    GtkWidget* BannerHost() const;
    // The status line (control 1048), a label in the status line's font.
    GtkWidget* StatusLine() const;
    void SetStatusText(const std::u16string& text);

    // Turns m_strReportXml into the banner and report pages and shows them, and fills the status
    // line. Run once when the window opens and again after the Open command.
    virtual void ShowReport();

    // The commands, each run on the UI thread to its end.
    virtual void OnOpen();
    virtual void OnSaveAs();
    virtual void OnSendToSupport();
    // The Help button's menu.
    virtual void OnHelp();
    virtual void OnCheckForUpdates();
    virtual void OnAbout();

    // Lays the controls out for a client area of `width` × `height` pixels.
    void OnSize(int width, int height);

private:
    void OnInitDialog();
    // Makes the banner and report views in their host areas, the first time a report is shown.
    void MakeReportViews();
    // The window's minimum size, its size when it opens and its place in the middle of the
    // desktop.
    void PlaceWindow();
    void SetUpHelpButton();
    void OnCommand(std::uint16_t id);
    static void OnClientAllocate(GtkWidget* client, GdkRectangle* allocation, gpointer window);
    static gboolean LayOutForClient(gpointer window);
    // OnSize for the client area's size, or for the size the window opens at while the client
    // has none yet.
    void LayOutForClientArea();

    std::unique_ptr<BuiltDialog> m_dialog;
    // The banner and report views in their host areas, made by the first ShowReport.
    std::unique_ptr<ReportView> m_reportView;
    GtkWidget* m_helpMenu = nullptr;
    desktop::MainWindowLayout m_lastLayout;
    bool m_bLaidOut = false;
    // The layout waiting to run for the client's new size; 0 when none waits.
    guint m_layoutSource = 0;
};
