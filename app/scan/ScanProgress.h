#pragma once

// The progress window as the scan's worker sees it: progress and Cancel, nothing else (the
// report is the scan's result). The desktop program draws it as a window; a terminal draws a
// bar.
class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    virtual void SetProgressRange(int low, int high) = 0;
    // Shows string `textId` in the UI language.
    virtual void SetProgressText(unsigned textId) = 0;
    // Advances the bar by one step; true (and no step) when the scan has been cancelled.
    virtual bool StepProgress() = 0;
};
