#pragma once

#include <atomic>
#include <iosfwd>
#include <string>

#include "app/scan/ScanProgress.h"

// The progress window on a terminal: the step's text and a bar, redrawn in place on one line
// of standard error (or nothing at all when it is not wanted). A set `cancel` flag is the
// Cancel button.
class TerminalScanProgress : public ScanProgress {
public:
    TerminalScanProgress(std::ostream& out, bool showBar, const std::atomic<bool>& cancel);

    void SetProgressRange(int low, int high) override;
    void SetProgressText(unsigned textId) override;
    bool StepProgress() override;
    // The scan has finished: the bar's line is cleared for what follows.
    void ScanComplete();

private:
    void Draw();

    std::ostream& out;
    bool showBar;
    const std::atomic<bool>& cancel;
    int low = 0;
    int high = 100;
    int position = 0;
    std::string text;
};
