/*
 * Turns the start-up facts into one decision and carries it out. The outcomes are a refusal
 * message, a scan of this machine or of a snapshot behind the progress window, or a report file
 * read into the main window. Each path ends when its modal window closes. The GtkMessageUi made
 * before the switch sends every message box of these paths to GTK until start-up returns.
 */
#include "app/gtk/DesktopStartUp.h"

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/desktop/StartUp.h"
#include "app/gtk/GtkMessageUi.h"
#include "app/gtk/MainWindow.h"
#include "app/gtk/ProgressWindow.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "platform/locale/Locale.h"
#include "platform/machine/Machine.h"
#include "platform/shell/KnownFolders.h"
#include "platform/trace/Trace.h"

namespace {

// String id of the refusal box's caption, loaded from the program resources in the language the
// decision chose.
constexpr unsigned kProductTitle = 143;
constexpr unsigned kMessageOk = 0;

// The progress window lives only in the inner block, so it is gone before the main window opens. A
// negative result, or one the decision says ends the program, returns 0, the same as a cancelled
// scan.
int ScanThenShow(std::unique_ptr<Machine> machine) {
    std::u16string report;
    {
        CProgressDlg progress(*machine, DefaultScanCollectors(shell::ProgramFile()));
        const int result = progress.DoModal();
        if (result < 0 || desktop::NextAfterScan(result) == desktop::StartUpNext::End) {
            return 0;
        }
        report = progress.GetReportXml();
    }
    CQuorvane2_0Dlg window;
    window.m_strReportXml = std::move(report);
    // The machine is still owned here, so its name can be read after the scan has finished.
    window.m_scannedOn = ScannedMachine{machine->ComputerDnsName()};
    window.DoModal();
    return 0;
}

int OpenThenShow(const std::string& file) {
    CQuorvane2_0Dlg window;
    ReportFiles files(window.m_strReportXml, window.Handle());
    ReportFileResult read = files.ReadReportFile(file);
    ShowReportFileFailure(window.Handle(), read);
    // Status 1 when the read failed and the decision ends the program there; the result was
    // already passed to ShowReportFileFailure.
    if (desktop::NextAfterOpen(static_cast<bool>(read)) == desktop::StartUpNext::End) {
        return 1;
    }
    window.DoModal();
    return 0;
}

}  // namespace

int RunDesktopStartUp(const std::vector<std::string>& arguments) {
    TraceLine("Start: BOOL CQuorvane2_0App::InitInstance()");
    desktop::StartUpFacts facts;
    facts.arguments = arguments;
    if (const char* machine = std::getenv("QUORVANE_MACHINE")) {
        facts.machineVariable = machine;
    }
    facts.userLanguage = locale_facts::UserDefaultLanguage().id;
    // Asked of this machine even when a snapshot is scanned: it is this copy that runs here.
    facts.runsUnder32BitEmulation = OpenLocalMachine()->IsWow64Process();
    const desktop::StartUpDecision decision = desktop::DecideStartUp(facts);
    // Set before any text is loaded, so the caption and the windows below use the decided
    // language.
    OverrideUiLanguage(decision.uiLanguage);

    GtkMessageUi messages;
    int status = 0;
    switch (decision.action) {
        case desktop::StartUpAction::Refuse:
            CurrentMessageUi().ShowMessage(nullptr,
                                           LoadLocalisedString(ProgramResources(), kProductTitle),
                                           decision.refusal, kMessageOk);
            break;
        case desktop::StartUpAction::ScanThisMachine:
            status = ScanThenShow(OpenLocalMachine());
            break;
        case desktop::StartUpAction::ScanSnapshot: {
            std::string error;
            std::unique_ptr<Machine> machine = OpenSnapshotMachine(decision.file, error);
            if (!machine) {
                // A machine for tests and support staff, named by a variable: said on the terminal.
                std::cerr << "quorvane: " << error << '\n';
                status = 2;
                break;
            }
            status = ScanThenShow(std::move(machine));
            break;
        }
        case desktop::StartUpAction::OpenFile:
            status = OpenThenShow(decision.file);
            break;
    }
    TraceLine("End: BOOL CQuorvane2_0App::InitInstance()");
    return status;
}
