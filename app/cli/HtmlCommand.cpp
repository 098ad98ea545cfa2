/*
 * Runs the html command: it reads a report, exports it into the folder and turns the export result
 * into a message and an exit status. The status is 0 with the index path on standard output, 1
 * when the stylesheet failed but the error page was written, and 2 for bad input or a folder that
 * cannot be written.
 */
#include "app/cli/HtmlCommand.h"

#include <ostream>

#include "app/cli/CliFiles.h"
#include "app/cli/Commands.h"
#include "platform/memory/ProcessMemory.h"
#include "viewer/HtmlExport.h"

namespace {

constexpr int kExitNotShown = 1;

}  // namespace

int RunHtmlCommand(const std::string& file, const std::string& folder, std::ostream& out,
                   std::ostream& err) {
    process_memory::SuitAllocatorToLargeDocuments();
    ReadResult input = ReadAnyReport(file);
    if (input.error) {
        if (!input.error->message.empty()) {
            err << "quorvane-cli: " << input.error->message << '\n';
        }
        return kExitBadInput;
    }
    std::string problem;
    std::filesystem::path index = std::filesystem::path(folder) / "index.html";
    switch (ExportReportHtml(std::move(input.text), folder, 0, problem, file)) {
        case HtmlExportResult::Shown:
            out << "Report view written: " << index.string() << '\n';
            return kExitOk;
        case HtmlExportResult::StylesheetFailed:
            err << "quorvane-cli: the report could not be turned into HTML; " << index.string()
                << " shows the error page (QUORVANE_TRACE=1 tells why)\n";
            return kExitNotShown;
        case HtmlExportResult::NotWritten:
            break;
    }
    // Only NotWritten reaches here; problem then holds the reason set by ExportReportHtml.
    err << "quorvane-cli: " << problem << '\n';
    return kExitBadInput;
}
