#include "app/scan/ScanWorker.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>
#include <tuple>
#include <utility>

#include "app/scan/ScanProgress.h"
#include "base/TextEncoding.h"
#include "collect/ReportHeader.h"
#include "collect/ReportVocabulary.h"
#include "collect/WMIReport.h"
#include "localisation/Localisation.h"
#include "localisation/ReportTime.h"
#include "platform/machine/Machine.h"
#include "products/MakerSoftware.h"
#include "products/RegistryApplications.h"
#include "report/Xml_Maker_StraightThrough.h"
#include "resources/StringIds.h"

namespace {

constexpr std::u16string_view kUninstallPath =
    u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The computer name is read into a buffer of this many characters.
constexpr std::size_t kComputerNameCapacity = 255;
constexpr std::uint64_t kBytesPerMegabyte = 1048576;

bool IsUpper(char16_t c) {
    return c >= u'A' && c <= u'Z';
}
bool IsLower(char16_t c) {
    return c >= u'a' && c <= u'z';
}

}  // namespace

ScanCollectors DefaultScanCollectors(const std::optional<std::string>& programFile) {
    std::u16string programPath;
    if (programFile) {
        programPath = Utf8ToUtf16(*programFile).value_or(std::u16string());
    }
    ScanCollectors collectors;
    collectors.installedApplications = [](Machine& machine, Xml_Maker_StraightThrough& writer) {
        // The section is simply missing when the uninstall key cannot be opened.
        DumpRegistryApplications(machine.GetRegistry(), RegistryRoot::LocalMachine, kUninstallPath,
                                 writer);
    };
    collectors.makerSoftware = [programPath = std::move(programPath)](
                                   Machine& machine, Xml_Maker_StraightThrough& writer) {
        // The program itself counts as a maker product, so the section is always written.
        if (IsAnyVeltronaProductInstalled(machine)) {
            ReportVeltronaSoftware(machine, writer, programPath);
        }
    };
    return collectors;
}

std::u16string MakeClassDisplayName(std::u16string_view className) {
    std::size_t start = className.find_first_not_of(u"Win32_");
    std::u16string_view rest =
        start == std::u16string_view::npos ? std::u16string_view() : className.substr(start);
    std::u16string shown;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i > 0 && i + 1 < rest.size() && IsUpper(rest[i]) && IsLower(rest[i + 1])) {
            shown.push_back(u' ');
        }
        shown.push_back(rest[i]);
    }
    return shown;
}

std::u16string BuildReport(CThreadData& data, std::span<const ScanStep> steps,
                           ScanProgress& progress, Machine& machine,
                           const ScanCollectors& collectors) {
    // Straight into report text: nothing reads the report before it is complete.
    Xml_Maker_StraightThrough writer(vocab::DocumentElement,
                                     Xml_Maker_StraightThrough::Output::Text);
    WriteReportHeader(data, writer);
    writer.AddAttribute(vocab::DateTime, data.strDateTime);
    writer.AddAttribute(vocab::AvailMem, data.strAvailMem);
    writer.AddElement(vocab::Machine);
    writer.StepDown();

    // Each step below runs only while the scan has not been cancelled.
    auto run = [&]() -> bool {
        WMIReport wmi(machine.Com(), machine.GetDevices(), machine.UserLanguage().id);
        if (wmi.InitializeWMI()) {
            for (const ScanStep& step : steps) {
                progress.SetProgressText(step.textId);
                writer.AddAttribute(vocab::ClassName, MakeClassDisplayName(step.className));
                writer.AddElement(vocab::Class);
                writer.StepDown();
                wmi.ReportClass(step.className, writer);
                writer.StepUp();
                if (progress.StepProgress())
                    return false;
            }
        } else {
            for (std::size_t i = 0; i < steps.size(); ++i) {
                if (progress.StepProgress())
                    return false;
            }
            writer.AddAttribute(vocab::ErrCode, vocab::ErrCodeNoWmi);
            writer.AddAttribute(vocab::Message,
                                LoadLocalisedString(ProgramResources(), string_id::kNoWmi));
            writer.AddElement(vocab::Error);
        }
        progress.SetProgressText(string_id::kCollectingInstalledApplications);
        if (collectors.installedApplications) {
            collectors.installedApplications(machine, writer);
        }
        if (progress.StepProgress())
            return false;
        progress.SetProgressText(string_id::kCollectingMakerSoftware);
        if (collectors.makerSoftware) {
            collectors.makerSoftware(machine, writer);
        }
        progress.StepProgress();
        return true;
    };
    run();
    return writer.TakeDocument();
}

std::optional<std::u16string> ScanMachine(ScanProgress& progress, Machine& machine,
                                          const ScanCollectors& collectors) {
    const std::span<const ScanStep> steps = ScanSteps();
    // A second thread gathers what is slow to gather while this one reports: first the report's
    // time, shown with locale data that takes a while to load and needed first; then the
    // installed software's registry, needed late; then the machine's classes from the last one
    // back, until it meets this thread going forward or the scan ends; then the caller's side
    // work.
    std::promise<std::pair<std::u16string, std::u16string>> timestampShown;
    std::future<std::pair<std::u16string, std::u16string>> timestamp = timestampShown.get_future();
    std::atomic<bool> scanEnded = false;
    std::thread helper([&machine, &timestampShown, &steps, &scanEnded, &collectors] {
        std::pair<std::u16string, std::u16string> displayAndRaw;
        try {
            FormatReportTimestamp(displayAndRaw.first, displayAndRaw.second);
        } catch (...) {
            // The report is then written without its time.
        }
        timestampShown.set_value(std::move(displayAndRaw));
        try {
            machine.GetRegistry();
        } catch (...) {
            // Gathered again, and its failure met, where the scan reads it.
        }
        for (auto step = steps.rbegin(); step != steps.rend() && !scanEnded; ++step) {
            machine.PrefetchClass(step->className);
        }
        if (collectors.sideWork) {
            try {
                collectors.sideWork();
            } catch (...) {
                // Side work is only ahead of time: what it did not do is done when needed.
            }
        }
    });
    struct JoinAtEnd {
        std::thread& thread;
        std::atomic<bool>& stop;
        ~JoinAtEnd() {
            stop = true;
            thread.join();
        }
    } joinHelper{helper, scanEnded};
    CThreadData data;
    progress.SetProgressRange(0, static_cast<int>(steps.size()) + 3);

    if (std::optional<std::uint64_t> memory = machine.TotalPhysicalMemory()) {
        char text[32];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(*memory / kBytesPerMegabyte));
        data.strAvailMem = AsciiToUtf16(text);
    }
    // A name too long for the buffer cannot be read: the default stays.
    if (std::optional<std::u16string> name = machine.ComputerDnsName();
        name && name->size() < kComputerNameCapacity) {
        data.strWorkstation = *name;
    }
    data.strVersion = std::u16string(vocab::ReportFormatVersion);
    // The first classes are loaded while the time is still being shown.
    for (auto step = steps.begin();
         step != steps.end() &&
         timestamp.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
         ++step) {
        machine.PrefetchClass(step->className);
    }
    std::tie(data.strReportTime, data.strDateTime) = timestamp.get();

    std::u16string report = BuildReport(data, steps, progress, machine, collectors);
    // The bar's last two steps come once the text is made, just before the window closes.
    bool cancelled = progress.StepProgress();
    cancelled = progress.StepProgress() || cancelled;
    if (cancelled) {
        return std::nullopt;
    }
    DropByteOrderMark(report);
    return report;
}
