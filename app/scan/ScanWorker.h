#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/CThreadData.h"

class Machine;
class ScanProgress;
class Xml_Maker_StraightThrough;

// A class of the scan and the text the progress window shows while it is collected.
struct ScanStep {
    std::u16string_view className;
    unsigned textId;
};

// The twenty classes in the order they are scanned and written.
const std::vector<ScanStep>& ScanSteps();

// What the scan collects besides the classes: the installed applications and the maker's
// software, each writing at the writer's position inside Machine.
struct ScanCollectors {
    std::function<void(Machine&, Xml_Maker_StraightThrough&)> installedApplications;
    std::function<void(Machine&, Xml_Maker_StraightThrough&)> makerSoftware;
    // The caller's own work, done on the scan's second thread once that has gathered what it
    // gathers ahead (the terminal readies the save that follows the scan).
    std::function<void()> sideWork;
};

// The collectors of a full scan. `programFile` is the running program's full path in UTF-8 (as
// shell::ProgramFile gives it), which the maker-software section shows in the program's own
// group; empty when it cannot be told.
ScanCollectors DefaultScanCollectors(const std::optional<std::string>& programFile = {});

// The worker's whole run: fills the header record, builds the report, hands its text to the
// window and, unless cancelled, reports the scan complete.
int ScanThreadProc(ScanProgress& progress, Machine& machine, const ScanCollectors& collectors);

// Runs the collection steps and returns the report text (also when cancelled: what was
// written so far).
std::u16string BuildReport(CThreadData& data, const std::vector<ScanStep>& steps,
                           ScanProgress& progress, Machine& machine,
                           const ScanCollectors& collectors);

// "Win32_CDROMDrive" gives "CDROM Drive".
std::u16string MakeClassDisplayName(std::u16string_view className);
