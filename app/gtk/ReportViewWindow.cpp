// A bare window around the report view: the banner, the status line and the report of one
// report file, as the main window arranges them. For trying the view and for its tests.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "app/desktop/WindowTexts.h"
#include "app/gtk/ReportView.h"
#include "app/gtk/ViewCheck.h"
#include "base/TextEncoding.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvane-report-view FILE.qvr\n");
        return 2;
    }
    std::u16string reportXml;
    ReportFiles files(reportXml);
    if (!files.ReadReportFile(argv[1])) {
        std::fprintf(stderr, "quorvane-report-view: %s\n", files.LastFailure().c_str());
        return 2;
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 5);
    gtk_container_set_border_width(GTK_CONTAINER(column), 11);
    gtk_container_add(GTK_CONTAINER(window), column);

    ReportView view;
    GtkWidget* status = gtk_label_new("");
    gtk_widget_set_halign(status, GTK_ALIGN_END);
    gtk_widget_set_size_request(view.BannerWidget(), -1, 104);
    gtk_box_pack_start(GTK_BOX(column), view.BannerWidget(), FALSE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(column), status, FALSE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(column), view.ReportWidget(), TRUE, TRUE, 0);

    view.ShowReport(reportXml);
    gtk_label_set_text(
        GTK_LABEL(status),
        Utf16ToUtf8(desktop::StatusLineText(ProgramResources(), files.GetReportDisplayTime()))
            .c_str());
    gtk_widget_show_all(window);
    gtk_widget_grab_focus(view.ReportWidget());

    int status_code = 0;
    if (ViewCheckRequested()) {
        StartViewCheck(view, window, [&status_code](int code) {
            status_code = code;
            gtk_main_quit();
        });
    }
    gtk_main();
    return status_code;
}
