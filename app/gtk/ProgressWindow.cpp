#include "app/gtk/ProgressWindow.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/gtk/DesktopTestHooks.h"
#include "app/gtk/Statics.h"
#include "app/scan/ScanProgress.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "resources/ControlIds.h"

// What the window and the worker share. It lives as long as either holds it, so an update
// queued just before the window went still finds it, and then finds no window.
struct ProgressJob {
    // Read and written on the UI thread only; null once the window is gone.
    CProgressDlg* window = nullptr;
    std::atomic<bool> m_bCancel{false};
};

namespace {

constexpr std::uint16_t kLogoBitmap = 129;
constexpr int kIdOk = control_id::kOk;
constexpr int kIdCancel = control_id::kCancel;

struct QueuedUpdate {
    std::shared_ptr<ProgressJob> job;
    std::function<void(CProgressDlg&)> apply;
};

gboolean ApplyUpdate(gpointer data) {
    auto* update = static_cast<QueuedUpdate*>(data);
    if (update->job->window) {
        update->apply(*update->job->window);
    }
    return G_SOURCE_REMOVE;
}

// The window as the worker sees it: every update is queued, none waits.
class QueuedScanProgress : public ScanProgress {
public:
    explicit QueuedScanProgress(std::shared_ptr<ProgressJob> scanJob) : job(std::move(scanJob)) {}

    void SetProgressRange(int low, int high) override {
        Post([low, high](CProgressDlg& window) { window.SetProgressRange(low, high); });
    }
    void SetProgressText(unsigned textId) override {
        Post([textId](CProgressDlg& window) { window.SetProgressText(textId); });
    }
    bool StepProgress() override {
        if (job->m_bCancel.load()) {
            return true;
        }
        Post([](CProgressDlg& window) { window.StepIt(); });
        return false;
    }
    // The scan-complete message, carrying the report it completes.
    void ScanComplete(std::u16string reportXml) {
        Post([text = std::move(reportXml)](CProgressDlg& window) mutable {
            window.OnScanComplete(std::move(text));
        });
    }

private:
    void Post(std::function<void(CProgressDlg&)> apply) {
        // Below the redraws' priority, so the window repaints between updates.
        g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, ApplyUpdate,
                        new QueuedUpdate{job, std::move(apply)},
                        [](gpointer data) { delete static_cast<QueuedUpdate*>(data); });
    }

    std::shared_ptr<ProgressJob> job;
};

}  // namespace

CProgressDlg::CProgressDlg(Machine& machine, ScanCollectors collectors)
    : m_machine(machine),
      m_collectors(std::move(collectors)),
      m_job(std::make_shared<ProgressJob>()),
      m_dialog(BuildLocalisedDialog(dialog_id::kProgress, nullptr)) {
    m_job->window = this;
}

CProgressDlg::~CProgressDlg() {
    m_job->m_bCancel = true;
    JoinWorker();
    m_job->window = nullptr;
}

void CProgressDlg::JoinWorker() {
    if (m_pScanThread.joinable()) {
        m_pScanThread.join();
    }
}

int CProgressDlg::DoModal() {
    if (!m_dialog) {
        return -1;
    }
    OnInitDialog();
    return m_dialog->RunModal();
}

void CProgressDlg::OnInitDialog() {
    GtkWidget* host = m_dialog->Control(control_id::kProgressBar);
    m_progress = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(host), m_progress, TRUE, TRUE, 0);
    gtk_widget_set_valign(m_progress, GTK_ALIGN_CENTER);
    gtk_widget_show(m_progress);

    if (GtkWidget* logo = m_dialog->Control(control_id::kLogo)) {
        int width = 0;
        int height = 0;
        gtk_widget_get_size_request(logo, &width, &height);
        ShowLogo(logo, kLogoBitmap, width, height);
    }
    SetStaticFont(m_dialog->Control(control_id::kProgressStatus),
                  StaticFont{"MS Shell Dlg", 13, 900, false});

    GtkWidget* cancel = m_dialog->Control(control_id::kCancel);
    g_signal_connect_swapped(cancel, "clicked",
                             G_CALLBACK(+[](CProgressDlg* window) { window->OnCancel(); }), this);
    m_dialog->SetCancelHandler([this] { OnCancel(); });
    TestHooks().WindowShown(*m_dialog, dialog_id::kProgress);

    SetProgressRange(m_nRangeLow, m_nRangeHigh);
    auto job = m_job;
    Machine* machine = &m_machine;
    const ScanCollectors* collectors = &m_collectors;
    m_pScanThread = std::thread([job, machine, collectors] {
        QueuedScanProgress progress(job);
        if (std::optional<std::u16string> report = ScanMachine(progress, *machine, *collectors)) {
            progress.ScanComplete(std::move(*report));
        }
    });
}

void CProgressDlg::SetProgressRange(int low, int high) {
    m_nRangeLow = low;
    m_nRangeHigh = high;
    m_nPosition = low;
    if (m_progress) {
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(m_progress), 0.0);
    }
}

void CProgressDlg::SetProgressText(unsigned textId) {
    GtkWidget* status = m_dialog->Control(control_id::kProgressStatus);
    gtk_label_set_text(GTK_LABEL(status),
                       Utf16ToUtf8(LoadLocalisedString(ProgramResources(), textId)).c_str());
    if (TestHooks().CancelScan() && !m_bEnded) {
        gtk_button_clicked(GTK_BUTTON(m_dialog->Control(control_id::kCancel)));
    }
}

void CProgressDlg::StepIt() {
    if (m_nPosition < m_nRangeHigh) {
        ++m_nPosition;
    }
    const int span = m_nRangeHigh - m_nRangeLow;
    if (m_progress && span > 0) {
        gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(m_progress),
                                      static_cast<double>(m_nPosition - m_nRangeLow) / span);
    }
}

void CProgressDlg::OnScanComplete(std::u16string reportXml) {
    if (m_bEnded) {
        return;
    }
    m_bEnded = true;
    // The worker has posted this as its last act; it ends in a moment.
    JoinWorker();
    m_strReportXml = std::move(reportXml);
    m_dialog->EndDialog(kIdOk);
}

void CProgressDlg::OnCancel() {
    if (m_bEnded) {
        return;
    }
    m_bEnded = true;
    m_job->m_bCancel = true;
    // The worker never waits for this thread, so waiting for it here cannot deadlock; it ends
    // once the collector that runs has finished.
    JoinWorker();
    m_dialog->EndDialog(kIdCancel);
}

std::u16string CProgressDlg::GetReportXml() {
    return std::move(m_strReportXml);
}
