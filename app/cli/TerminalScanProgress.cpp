/*
 * Draws scan progress as one line on a stream that overwrites itself: each text change or step
 * redraws it after a carriage return and an erase-to-end-of-line escape, and ScanComplete erases
 * it. StepProgress is also where the cancel flag is polled; returning true tells the scan to stop.
 */
#include "app/cli/TerminalScanProgress.h"

#include <algorithm>
#include <ostream>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"

namespace {

constexpr int kBarWidth = 30;

}  // namespace

TerminalScanProgress::TerminalScanProgress(std::ostream& stream, bool bar,
                                           const std::atomic<bool>& cancelFlag)
    : out(stream), showBar(bar), cancel(cancelFlag) {}

void TerminalScanProgress::SetProgressRange(int rangeLow, int rangeHigh) {
    low = rangeLow;
    high = rangeHigh;
    position = rangeLow;
}

void TerminalScanProgress::SetProgressText(unsigned textId) {
    text = Utf16ToUtf8(LoadLocalisedString(ProgramResources(), textId));
    Draw();
}

bool TerminalScanProgress::StepProgress() {
    if (cancel) {
        return true;
    }
    // The bar stops at its end, as a progress control does.
    position = std::min(position + 1, high);
    Draw();
    return false;
}

void TerminalScanProgress::ScanComplete() {
    if (showBar) {
        out << "\r\x1b[K" << std::flush;
    }
}

void TerminalScanProgress::Draw() {
    if (!showBar) {
        return;
    }
    // span is at least 1 so an empty range cannot divide by zero; with low 0, high 200 and
    // position 50, filled is 50*30/200 = 7 and the percentage is 25.
    int span = std::max(high - low, 1);
    int filled = (position - low) * kBarWidth / span;
    out << "\r\x1b[K[" << std::string(static_cast<std::size_t>(filled), '#')
        << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] "
        << (position - low) * 100 / span << "% " << text << std::flush;
}
