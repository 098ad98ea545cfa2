#include "app/desktop/MainWindowLayout.h"

#include <algorithm>

namespace desktop {

namespace {

constexpr int kMargin = 11;
constexpr int kGap = 7;
constexpr int kReportTop = 140;
// Between the report's bottom and the button row's bottom margin, less the 7-pixel gap.
constexpr int kReportToButtonBottom = 18;

// A control cannot be given a negative size: such a request leaves it empty.
int Extent(int length) {
    return std::max(length, 0);
}

Rect Place(int x, int y, Size size) {
    return Rect{x, y, Extent(size.width), Extent(size.height)};
}

}  // namespace

MainWindowLayout OnSize(int cx, int cy, const MainWindowButtonSizes& buttons) {
    MainWindowLayout layout;
    const int innerWidth = Extent(cx - 2 * kMargin);
    layout.m_browserBanner = Rect{kMargin, kMargin, innerWidth, 104};
    layout.m_status = Rect{kMargin, 120, innerWidth, 15};
    const Size close{Extent(buttons.m_btnClose.width), Extent(buttons.m_btnClose.height)};
    layout.m_browserReport = Rect{kMargin, kReportTop, innerWidth,
                                  Extent(cy - (kReportTop + close.height + kReportToButtonBottom))};

    const int top = kReportTop + layout.m_browserReport.height + kGap;
    layout.m_btnHelp = Place(kMargin, top, close);

    // From the right edge leftwards, each button at its own width.
    int right = cx - kMargin;
    layout.m_btnClose = Place(right - close.width, top, close);
    right = layout.m_btnClose.x - kGap;
    layout.m_btnSend = Place(right - Extent(buttons.m_btnSend.width), top, buttons.m_btnSend);
    right = layout.m_btnSend.x - kGap;
    layout.m_btnSaveAs = Place(right - Extent(buttons.m_btnSaveAs.width), top, buttons.m_btnSaveAs);
    right = layout.m_btnSaveAs.x - kGap;
    layout.m_btnOpen = Place(right - Extent(buttons.m_btnOpen.width), top, buttons.m_btnOpen);
    return layout;
}

}  // namespace desktop
