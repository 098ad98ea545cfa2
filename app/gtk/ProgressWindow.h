#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <thread>

#include "app/gtk/DialogBuilder.h"
#include "app/scan/ScanWorker.h"

class Machine;
struct ProgressJob;

// The progress window (template 132) while the scan runs on a worker thread of its own. The
// worker never waits for this window: its updates are queued to the UI thread, which applies
// them while the window lives and drops them after.
class CProgressDlg {
public:
    // The scan will read `machine`, which must outlive the window.
    CProgressDlg(Machine& machine, ScanCollectors collectors);
    ~CProgressDlg();
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    // Shows the window, starts the scan and returns IDOK (1) once it has finished or IDCANCEL
    // (2) once it was cancelled and the worker has ended; -1 when the template is missing.
    int DoModal();
    // The finished report's text, as the scan gave it; taken, not copied.
    std::u16string GetReportXml();

    // What the worker's updates do, on the UI thread.
    void SetProgressRange(int low, int high);
    void SetProgressText(unsigned textId);
    void StepIt();
    // The scan has finished with `reportXml`; ends the window with IDOK.
    void OnScanComplete(std::u16string reportXml);
    void OnCancel();

    GtkWindow* Window() const { return m_dialog ? m_dialog->Window() : nullptr; }

private:
    void OnInitDialog();
    void JoinWorker();

    Machine& m_machine;
    ScanCollectors m_collectors;
    std::shared_ptr<ProgressJob> m_job;
    std::unique_ptr<BuiltDialog> m_dialog;
    std::thread m_pScanThread;
    GtkWidget* m_progress = nullptr;
    int m_nRangeLow = 0;
    int m_nRangeHigh = 100;
    int m_nPosition = 0;
    std::u16string m_strReportXml;
    // Finished or cancelled: whichever came first decides the result.
    bool m_bEnded = false;
};
