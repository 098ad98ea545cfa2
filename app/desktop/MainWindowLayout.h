#pragma once

// Where the main window's controls go for a client area of a given size, in pixels.

namespace desktop {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// The window can be made no smaller than this, and opens at this size.
inline constexpr Size kMinimumTrackingSize{800, 600};
inline constexpr Size kInitialWindowSize{800, 600};

// The buttons' current sizes: each keeps its own (the Help button takes the Close button's).
struct MainWindowButtonSizes {
    Size m_btnClose;
    Size m_btnSend;
    Size m_btnSaveAs;
    Size m_btnOpen;
};

struct MainWindowLayout {
    Rect m_browserBanner;
    Rect m_status;
    Rect m_browserReport;
    Rect m_btnHelp;
    Rect m_btnOpen;
    Rect m_btnSaveAs;
    Rect m_btnSend;
    Rect m_btnClose;
    bool operator==(const MainWindowLayout&) const = default;
};

// The layout for a client area of cx by cy: 11-pixel margins left, right, at the top and under
// the button row; the banner from y 11 to 115, the status line from 120 to 135, the report
// from 140 down to 18 pixels above the buttons; Help at the left, Open, Save As, Send and Close
// right-aligned with 7-pixel gaps. A width or height that would be negative (a client area too
// small for the margins, as while minimised) is 0, and the button row follows the report's
// resulting height.
MainWindowLayout OnSize(int cx, int cy, const MainWindowButtonSizes& buttons);

}  // namespace desktop
