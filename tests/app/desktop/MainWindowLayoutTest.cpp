#include "app/desktop/MainWindowLayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace desktop {

// Rectangles print as the layout's arithmetic reads them, so a failure shows which edge moved.
void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "{x " << rect.x << ", y " << rect.y << ", w " << rect.width << ", h " << rect.height
         << "}";
}

}  // namespace desktop

namespace {

using desktop::MainWindowButtonSizes;
using desktop::MainWindowLayout;
using desktop::OnSize;
using desktop::Rect;

// Close, Send, Save As and Open as the English dialog makes them at 96 dots per inch.
constexpr MainWindowButtonSizes kButtons{{65, 21}, {93, 21}, {66, 21}, {74, 21}};

TEST(MainWindowLayoutTest, ControlsGoWhereTheArithmeticPutsThem) {
    const struct {
        int cx;
        int cy;
        MainWindowLayout layout;
    } cases[] = {
        // The client area of the smallest window, counted as the client area itself.
        {800,
         600,
         {{11, 11, 778, 104},
          {11, 120, 778, 15},
          {11, 140, 778, 421},
          {11, 568, 65, 21},
          {470, 568, 74, 21},
          {551, 568, 66, 21},
          {624, 568, 93, 21},
          {724, 568, 65, 21}}},
        // What is left inside an outer 800 by 600 once a frame and caption are drawn.
        {784,
         561,
         {{11, 11, 762, 104},
          {11, 120, 762, 15},
          {11, 140, 762, 382},
          {11, 529, 65, 21},
          {454, 529, 74, 21},
          {535, 529, 66, 21},
          {608, 529, 93, 21},
          {708, 529, 65, 21}}},
        {801,
         601,
         {{11, 11, 779, 104},
          {11, 120, 779, 15},
          {11, 140, 779, 422},
          {11, 569, 65, 21},
          {471, 569, 74, 21},
          {552, 569, 66, 21},
          {625, 569, 93, 21},
          {725, 569, 65, 21}}},
        {3840,
         2160,
         {{11, 11, 3818, 104},
          {11, 120, 3818, 15},
          {11, 140, 3818, 1981},
          {11, 2128, 65, 21},
          {3510, 2128, 74, 21},
          {3591, 2128, 66, 21},
          {3664, 2128, 93, 21},
          {3764, 2128, 65, 21}}},
        // The largest size a toolkit can report stays clear of overflow.
        {INT_MAX,
         INT_MAX,
         {{11, 11, INT_MAX - 22, 104},
          {11, 120, INT_MAX - 22, 15},
          {11, 140, INT_MAX - 22, INT_MAX - 179},
          {11, INT_MAX - 32, 65, 21},
          {INT_MAX - 330, INT_MAX - 32, 74, 21},
          {INT_MAX - 249, INT_MAX - 32, 66, 21},
          {INT_MAX - 176, INT_MAX - 32, 93, 21},
          {INT_MAX - 76, INT_MAX - 32, 65, 21}}},
        // Exactly no room for the report: it is empty and the buttons end 11 pixels up.
        {22,
         179,
         {{11, 11, 0, 104},
          {11, 120, 0, 15},
          {11, 140, 0, 0},
          {11, 147, 65, 21},
          {-308, 147, 74, 21},
          {-227, 147, 66, 21},
          {-154, 147, 93, 21},
          {-54, 147, 65, 21}}},
        // Less room than that (minimised, or before the window is shown): no negative size;
        // the buttons stay under the empty report and past the edges.
        {0,
         0,
         {{11, 11, 0, 104},
          {11, 120, 0, 15},
          {11, 140, 0, 0},
          {11, 147, 65, 21},
          {-330, 147, 74, 21},
          {-249, 147, 66, 21},
          {-176, 147, 93, 21},
          {-76, 147, 65, 21}}},
        {21,
         178,
         {{11, 11, 0, 104},
          {11, 120, 0, 15},
          {11, 140, 0, 0},
          {11, 147, 65, 21},
          {-309, 147, 74, 21},
          {-228, 147, 66, 21},
          {-155, 147, 93, 21},
          {-55, 147, 65, 21}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy);
        MainWindowLayout layout = OnSize(c.cx, c.cy, kButtons);
        EXPECT_EQ(layout.m_browserBanner, c.layout.m_browserBanner);
        EXPECT_EQ(layout.m_status, c.layout.m_status);
        EXPECT_EQ(layout.m_browserReport, c.layout.m_browserReport);
        EXPECT_EQ(layout.m_btnHelp, c.layout.m_btnHelp);
        EXPECT_EQ(layout.m_btnOpen, c.layout.m_btnOpen);
        EXPECT_EQ(layout.m_btnSaveAs, c.layout.m_btnSaveAs);
        EXPECT_EQ(layout.m_btnSend, c.layout.m_btnSend);
        EXPECT_EQ(layout.m_btnClose, c.layout.m_btnClose);
    }
}

TEST(MainWindowLayoutTest, MarginsAndGapsHoldAtEverySizeWithRoomForThem) {
    const MainWindowButtonSizes buttonSets[] = {
        kButtons,
        // Buttons of different heights: each keeps its own, the row shares its top, and the
        // report and Help follow Close.
        {{80, 30}, {120, 24}, {70, 36}, {60, 20}},
        {{1, 1}, {1, 1}, {1, 1}, {1, 1}},
    };
    for (const MainWindowButtonSizes& buttons : buttonSets) {
        for (int cx : {22, 23, 799, 800, 801, 1023, 1920, 4097}) {
            for (int cy : {600, 601, 767, 1080, 2161}) {
                SCOPED_TRACE(testing::Message()
                             << cx << " x " << cy << ", Close " << buttons.m_btnClose.width);
                const MainWindowLayout layout = OnSize(cx, cy, buttons);
                const int b = buttons.m_btnClose.height;
                const Rect& report = layout.m_browserReport;
                EXPECT_EQ(report.width, cx - 22);
                EXPECT_EQ(report.y + report.height, cy - b - 18);
                const int top = cy - b - 11;
                EXPECT_EQ(layout.m_btnHelp, (Rect{11, top, buttons.m_btnClose.width, b}));
                const Rect& close = layout.m_btnClose;
                EXPECT_EQ(close.x + close.width, cx - 11);
                EXPECT_EQ(close.y + close.height, cy - 11);
                EXPECT_EQ(layout.m_btnSend.x + layout.m_btnSend.width + 7, close.x);
                EXPECT_EQ(layout.m_btnSaveAs.x + layout.m_btnSaveAs.width + 7, layout.m_btnSend.x);
                EXPECT_EQ(layout.m_btnOpen.x + layout.m_btnOpen.width + 7, layout.m_btnSaveAs.x);
                for (const Rect* button :
                     {&layout.m_btnOpen, &layout.m_btnSaveAs, &layout.m_btnSend, &close}) {
                    EXPECT_EQ(button->y, top);
                }
                EXPECT_EQ(layout.m_btnSend.height, buttons.m_btnSend.height);
                EXPECT_EQ(layout.m_btnSaveAs.height, buttons.m_btnSaveAs.height);
                EXPECT_EQ(layout.m_btnOpen.height, buttons.m_btnOpen.height);
            }
        }
    }
}

}  // namespace
