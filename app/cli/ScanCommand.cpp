#include "app/cli/ScanCommand.h"

#include <optional>
#include <ostream>
#include <utility>

#include "app/cli/CliFiles.h"
#include "app/cli/Commands.h"
#include "app/cli/TerminalScanProgress.h"
#include "app/scan/ScanWorker.h"
#include "base/TextEncoding.h"
#include "files/ReportFiles.h"
#include "platform/machine/Machine.h"
#include "platform/shell/KnownFolders.h"

int RunScanCommand(const ScanOptions& options, const std::atomic<bool>& cancel, std::ostream& out,
                   std::ostream& err) {
    // Checked before the scan, which takes a while, and by file rather than by name.
    for (const std::string* target : {&options.output, &options.xmlOutput}) {
        if (!target->empty() && !options.machineFile.empty() &&
            IsSameFile(*target, options.machineFile)) {
            err << "quorvane-cli: will not write over the input file '" << options.machineFile
                << "'\n";
            return kExitBadInput;
        }
    }
    std::unique_ptr<Machine> machine;
    if (options.machineFile.empty()) {
        machine = OpenLocalMachine();
    } else {
        std::string error;
        // Ctrl-C reaches the reading of a large snapshot as it reaches the scan's steps.
        machine =
            OpenSnapshotMachine(options.machineFile, error, [&cancel] { return cancel.load(); });
        if (!machine && cancel) {
            err << "quorvane-cli: scan cancelled; nothing was saved\n";
            return kExitCancelled;
        }
        if (!machine) {
            // The error names the file already.
            err << "quorvane-cli: " << error << '\n';
            return kExitBadInput;
        }
    }

    TerminalScanProgress progress(err, options.showProgress, cancel);
    ScanCollectors collectors = DefaultScanCollectors(shell::ProgramFile());
    // The report will be saved: what saving needs that does not depend on it is made ready
    // while the scan runs.
    collectors.sideWork = [] { ReportFiles::PrepareEncryption(); };
    std::optional<std::u16string> scanned = ScanMachine(progress, *machine, collectors);
    if (!scanned) {
        if (options.showProgress)
            err << '\n';
        err << "quorvane-cli: scan cancelled; nothing was saved\n";
        return kExitCancelled;
    }
    progress.ScanComplete();
    // Moved rather than copied: a report of a machine with many packages runs to megabytes.
    std::u16string report = std::move(*scanned);
    ReportFiles files(report);
    files.ScannedOn(ScannedMachine{machine->ComputerDnsName()});
    // A named file is replaced, as Save As replaces the file the user chose; a default name
    // never replaces another report saved in the same second.
    std::string path = options.output;
    ReportFileResult saved;
    if (path.empty()) {
        saved = files.BuildDefaultReportPath(path);
        if (saved) {
            saved = files.WriteNewReportFile(path);
        }
    } else {
        saved = files.WriteReportFile(path);
    }
    if (!saved) {
        if (CliError error = ReportFileError(saved); !error.message.empty()) {
            err << "quorvane-cli: " << error.message << '\n';
        }
        return kExitBadInput;
    }
    out << path << '\n';
    if (!options.xmlOutput.empty()) {
        if (auto error = WriteOutputFile(options.xmlOutput, Utf16ToUtf8(report), path)) {
            err << "quorvane-cli: " << error->message << '\n';
            return kExitBadInput;
        }
    }
    return kExitOk;
}
