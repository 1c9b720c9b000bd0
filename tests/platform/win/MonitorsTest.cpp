// tests/platform/win/MonitorsTest.cpp
#include "WinTestSupport.h"

#include "platform/win/Monitors.h"
#include "platform/win/SystemMetrics.h"

namespace wintest {
namespace {

// Two displays side by side: the primary one with a 40-px panel at its bottom, a second one to its
// right, lower and at 144 DPI.
class Monitors : public WinFixture {
protected:
    // The primary spans 0..1920 by 0..1080 with a work area that ends at 1040. The second spans
    // 1920..3200 by 200..1224, and its work area starts 30 px lower, at 230.
    Monitors() {
        TMonitorRects Primary{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}, 96};
        TMonitorRects Second{RECT{1920, 200, 3200, 1224}, RECT{1920, 230, 3200, 1224}, 144};
        Screen().SetMonitors({Primary, Second});
    }
    // An empty list leaves a single display covering 0..1920 by 0..1080, as the last test checks,
    // so later tests do not see these two.
    ~Monitors() override { Screen().SetMonitors({}); }

    // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value. A failed lookup is recorded, and the rectangle is still returned.
    static RECT WorkOf(HMONITOR M) {
        MONITORINFO Info;
        EXPECT_TRUE(GetMonitorInfo(M, &Info));
        return Info.rcWork;
    }
    // Only the second display's work area starts at x 1920, so the left edge tells the two
    // displays apart. A null handle counts as not the second.
    static bool IsSecond(HMONITOR M) { return M && WorkOf(M).left == 1920; }
};

// A rectangle goes to the display it overlaps most. With no overlap the flag decides the result:
// null, the primary, or the nearest display. Example: (1900,300)-(2000,400) has 20 columns on the
// primary (1900..1920) and 80 on the second, so the second wins.
TEST_F(Monitors, RectanglesGoToTheLargestOverlapElseTheNearestDisplay) {
    struct Case {
        RECT Place;
        DWORD Flags;
        int Expected; // 0 none, 1 primary, 2 second
    };
    const Case Cases[] = {
        {{100, 100, 200, 200}, MONITOR_DEFAULTTONULL, 1},
        {{1900, 300, 2000, 400}, MONITOR_DEFAULTTONULL, 2}, // 20 px on the primary, 80 on the second
        {{1800, 300, 1960, 400}, MONITOR_DEFAULTTONULL, 1}, // 120 px against 40
        {{2000, 50, 2100, 150}, MONITOR_DEFAULTTONULL, 0},  // above the second, beside nothing
        {{2000, 50, 2100, 150},
         MONITOR_DEFAULTTONEAREST,
         2}, // 50 px above the second, 80 right of the primary
        {{2000, 50, 2100, 150}, MONITOR_DEFAULTTOPRIMARY, 1},
        {{-500, -500, -400, -400}, MONITOR_DEFAULTTONEAREST, 1},
        {{4000, 2000, 4100, 2100}, MONITOR_DEFAULTTONEAREST, 2},
        {{2500, 600, 2500, 600}, MONITOR_DEFAULTTONULL, 2}, // empty: its point
    };
    for (const Case& C : Cases) {
        // Labels every failure with the case's rectangle and flags, since all cases share one
        // loop.
        SCOPED_TRACE(testing::Message() << C.Place.left << "," << C.Place.top << " flags " << C.Flags);
        const HMONITOR M = MonitorFromRect(&C.Place, C.Flags);
        EXPECT_EQ(M == nullptr ? 0 : IsSecond(M) ? 2 : 1, C.Expected);
    }
}

// Right and bottom edges are exclusive. (1920,200) is the second display's top-left corner.
// (1920,100) is past the primary's right edge and above the second, so it gets null. (1930,100)
// lies 10 px from the primary but 100 px above the second.
TEST_F(Monitors, PointsAndWindowsFindTheirDisplay) {
    EXPECT_TRUE(IsSecond(MonitorFromPoint(POINT{1920, 200}, MONITOR_DEFAULTTONULL)));
    EXPECT_EQ(MonitorFromPoint(POINT{1920, 100}, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_FALSE(IsSecond(MonitorFromPoint(POINT{1919, 100}, MONITOR_DEFAULTTONULL)));
    EXPECT_FALSE(
        IsSecond(MonitorFromPoint(POINT{1930, 100}, MONITOR_DEFAULTTONEAREST))); // 10 px off the primary
    // (2500,150) is 50 px above the second display and 580 px right of the primary, so the nearest
    // display is the second.
    EXPECT_TRUE(IsSecond(MonitorFromPoint(POINT{2500, 150}, MONITOR_DEFAULTTONEAREST)));

    // Spanning x 1700..2000, the window has 220 columns on the primary against 80 on the second.
    // Moved to 1800..2100, it has 120 against 180, and the second display wins.
    const HWND Wnd = Create({.Name = "w", .X = 1700, .Y = 400, .Width = 300, .Height = 100});
    EXPECT_FALSE(IsSecond(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONULL)));
    SetWindowPos(Wnd, nullptr, 1800, 400, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(IsSecond(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONULL)));
    DestroyWindow(Wnd);
    // A destroyed window maps to null under MONITOR_DEFAULTTONULL, but MONITOR_DEFAULTTONEAREST
    // still yields some display.
    EXPECT_EQ(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_NE(MonitorFromWindow(Wnd, MONITOR_DEFAULTTONEAREST), nullptr);
}

TEST_F(Monitors, InfoReportsBoundsWorkAreaAndThePrimaryDisplay) {
    MONITORINFO Info;
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(POINT{2000, 300}, MONITOR_DEFAULTTONULL), &Info));
    EXPECT_EQ(Info.rcMonitor, (RECT{1920, 200, 3200, 1224}));
    EXPECT_EQ(Info.rcWork, (RECT{1920, 230, 3200, 1224}));
    EXPECT_EQ(Info.dwFlags, 0u);
    const HMONITOR Primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
    ASSERT_TRUE(GetMonitorInfo(Primary, &Info));
    EXPECT_EQ(Info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(GetMonitorPixelsPerInch(MonitorFromPoint(POINT{2000, 300}, MONITOR_DEFAULTTONULL)), 144);

    RECT Work;
    // SPI_GETWORKAREA reports the primary's work area: the full screen less the 40 px panel.
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &Work, 0));
    EXPECT_EQ(Work, (RECT{0, 0, 1920, 1040}));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);

    // A handle whose place went away names nothing.
    const HMONITOR Second = MonitorFromPoint(POINT{2000, 300}, MONITOR_DEFAULTTONULL);
    // After the list is cleared, the old second handle and null both fail. The primary handle
    // still works and now has the whole screen as its work area, and the count drops to 1.
    Screen().SetMonitors({});
    EXPECT_FALSE(GetMonitorInfo(Second, &Info));
    EXPECT_FALSE(GetMonitorInfo(nullptr, &Info));
    ASSERT_TRUE(GetMonitorInfo(Primary, &Info));
    EXPECT_EQ(Info.rcWork, (RECT{0, 0, 1920, 1080}));
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
}

} // namespace
} // namespace wintest
