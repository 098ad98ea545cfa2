#pragma once

#include <atomic>
#include <iosfwd>
#include <string>

struct ScanOptions {
    std::string machineFile;  // a snapshot; empty: this machine
    std::string output;       // the .qvr file; empty: the default report path
    std::string xmlOutput;    // also the report text as UTF-8, when given
    bool showProgress = true;
};

// Exit status of a scan the user cancelled.
inline constexpr int kExitCancelled = 130;

// Scans, saves the report as the Save As command does and prints where. A set `cancel` ends
// the scan after the running step: nothing is saved and the status is kExitCancelled.
int RunScanCommand(const ScanOptions& options, const std::atomic<bool>& cancel, std::ostream& out,
                   std::ostream& err);
