#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "collect/CThreadData.h"
#include "collect/ScanSteps.h"

class Machine;
class ScanProgress;
class Xml_Maker_StraightThrough;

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

// The worker's whole run: fills the header record and builds the report. Gives the report text
// as the main window holds, saves and shows it (without the writer's byte-order mark), or
// nothing when the scan was cancelled: what was written until then is never shown.
std::optional<std::u16string> ScanMachine(ScanProgress& progress, Machine& machine,
                                          const ScanCollectors& collectors);

// Runs the collection steps and returns the report text as the writer gives it (also when
// cancelled: what was written so far).
std::u16string BuildReport(CThreadData& data, std::span<const ScanStep> steps,
                           ScanProgress& progress, Machine& machine,
                           const ScanCollectors& collectors);

// "Win32_CDROMDrive" gives "CDROM Drive".
std::u16string MakeClassDisplayName(std::u16string_view className);
