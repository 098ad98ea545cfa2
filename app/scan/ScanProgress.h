#pragma once

#include <string>

// The progress window as the scan's worker sees it. The desktop program draws it as a window;
// a terminal draws a bar.
class ScanProgress {
public:
    virtual ~ScanProgress() = default;
    virtual void SetProgressRange(int low, int high) = 0;
    // Shows string `textId` in the UI language.
    virtual void SetProgressText(unsigned textId) = 0;
    // Advances the bar by one step; true (and no step) when the scan has been cancelled.
    virtual bool StepProgress() = 0;
    virtual void SetReportXml(std::u16string text) = 0;
    // The scan has finished and was not cancelled.
    virtual void ScanComplete() = 0;
};
