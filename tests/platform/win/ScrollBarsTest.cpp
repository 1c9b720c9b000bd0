// tests/platform/win/ScrollBarsTest.cpp
// Standard scroll bars: values, geometry, frame room, hit testing, painting and the tracker.
#include "WinTestSupport.h"

#include "platform/gdi/SystemColors.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SysColors.h"
#include "platform/win/SystemMetrics.h"

using namespace win;

namespace wintest {
namespace {

class ScrollBars : public WinFixture {
protected:
    // Resets the metric overrides, since the geometry test sets SM_CYVSCROLL per case and the
    // pixel numbers of the other tests assume 17-pixel arrows.
    ~ScrollBars() override { ResetSystemMetricOverrides(); }

    // A top-level window at (100, 100) with a vertical bar of AHeight pixels.
    HWND VerticalBar(int AHeight, DWORD AExtraStyle = 0) {
        // The window is 60 wide, so with 17-pixel arrows its bar covers screen x 143..159 and the
        // tests press at x 150.
        return Create({"w", nullptr, 100, 100, 60, AHeight, WS_VISIBLE | WS_VSCROLL | AExtraStyle});
    }
    // Range, page and position go in one call with a redraw; the bar clamps them, and the first
    // test reads the clamped values back.
    static void Set(HWND Wnd, int AMin, int AMax, UINT APage, int APos) {
        SCROLLINFO Info;
        Info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        Info.nMin = AMin;
        Info.nMax = AMax;
        Info.nPage = APage;
        Info.nPos = APos;
        SetScrollInfo(Wnd, SB_VERT, &Info, TRUE);
    }
    // SIF_ALL also fills nTrackPos, which the tests compare with nPos.
    static SCROLLINFO Get(HWND Wnd) {
        SCROLLINFO Info;
        Info.fMask = SIF_ALL;
        GetScrollInfo(Wnd, SB_VERT, &Info);
        return Info;
    }
    // "WM_VSCROLL code pos" entries of the log.
    std::vector<std::string> Scrolls() const {
        // Keeps only scroll messages, in arrival order, as the scroll code (1 SB_LINEDOWN, 4
        // SB_THUMBPOSITION, 5 SB_THUMBTRACK, 8 SB_ENDSCROLL) and the position word.
        std::vector<std::string> Result;
        for (const TLogEntry& E : Log())
            if (E.Msg == WM_VSCROLL || E.Msg == WM_HSCROLL)
                Result.push_back(std::to_string(LOWORD(E.W)) + " " + std::to_string(HIWORD(E.W)));
        return Result;
    }
};

TEST_F(ScrollBars, ValuesStayInsideTheRangeAndPage) {
    struct Case {
        int Min, Max, Page, Pos;
        UINT ExpectedPage;
        int ExpectedPos;
    };
    // The highest position is Max - Page + 1, so 95 becomes 90 on 0..99 with page 10; a page of
    // 500 shrinks to the 100 values of the range, leaving 0 as the only position; Max below Min
    // leaves a one-value range at 10, so page 1 and position 10; page 0 lets the position reach
    // Max.
    const Case Cases[] = {
        {0, 99, 10, 45, 10, 45},   {0, 99, 10, 95, 10, 90},  {0, 99, 10, -5, 10, 0},
        {0, 99, 500, 30, 100, 0}, {10, 5, 3, 7, 1, 10},     {0, 100, 0, 100, 0, 100},
    };
    const HWND Wnd = VerticalBar(100);
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Min << ".." << C.Max << " page " << C.Page << " pos " << C.Pos);
        Set(Wnd, C.Min, C.Max, UINT(C.Page), C.Pos);
        const SCROLLINFO Info = Get(Wnd);
        EXPECT_EQ(Info.nPage, C.ExpectedPage);
        EXPECT_EQ(Info.nPos, C.ExpectedPos);
        EXPECT_EQ(Info.nTrackPos, C.ExpectedPos);
        EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), C.ExpectedPos);
    }
    // The values live without the bar, too.
    const HWND Plain = Create({"plain", nullptr, 0, 0, 50, 50});
    // Returns the old position, 0. Before a range is set the 7 does not stick, so the second call
    // still reports 0; after SetScrollRange it does.
    EXPECT_EQ(SetScrollPos(Plain, SB_HORZ, 7, FALSE), 0);
    SetScrollRange(Plain, SB_HORZ, 0, 20, FALSE);
    EXPECT_EQ(SetScrollPos(Plain, SB_HORZ, 7, FALSE), 0);
    EXPECT_EQ(GetScrollPos(Plain, SB_HORZ), 7);
}

TEST_F(ScrollBars, ThumbFollowsRangePageAndPositionAlongTheTrack) {
    struct Case {
        int Length, Min, Max, Page, Pos;
        int ThumbTop, ThumbBottom;
        bool Unavailable;
        int ArrowMetric = 0; // SM_CYVSCROLL override when not 0
    };
    // With 17-pixel arrows a 100-pixel bar leaves a 66-pixel track and an 8-pixel thumb, so pos 45
    // of 90 gives a top of 17 + MulDiv(58, 45, 90) = 46; pos 95 clamps to 90 and gives 75; page 0
    // gives a 17-pixel thumb at 17 + MulDiv(49, 50, 100) = 42; a page covering 0..9 disables the
    // bar; a 30-pixel bar, shorter than two arrows, shows no thumb but stays enabled.
    const Case Cases[] = {
        {100, 0, 99, 10, 45, 46, 54, false},
        {100, 0, 99, 10, 95, 75, 83, false},
        {100, 0, 100, 0, 50, 42, 59, false},
        {100, 0, 9, 10, 0, 0, 0, true},
        {30, 0, 99, 10, 45, 0, 0, false},
        // Narrow arrows leave a longer track: A 5, T 90, thumb 9, 5 + MulDiv(81, 45, 90).
        {100, 0, 99, 10, 45, 46, 55, false, 5},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "length " << C.Length << " pos " << C.Pos);
        // Cleared before each window is made, so only the last case runs with 5-pixel arrows.
        ResetSystemMetricOverrides();
        if (C.ArrowMetric)
            SetSystemMetricOverride(SM_CYVSCROLL, C.ArrowMetric);
        const HWND Wnd = VerticalBar(C.Length);
        Set(Wnd, C.Min, C.Max, UINT(C.Page), C.Pos);
        SCROLLBARINFO Info;
        ASSERT_TRUE(GetScrollBarInfo(Wnd, OBJID_VSCROLL, &Info));
        EXPECT_EQ(Info.xyThumbTop, C.ThumbTop);
        EXPECT_EQ(Info.xyThumbBottom, C.ThumbBottom);
        EXPECT_EQ((Info.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) != 0, C.Unavailable);
        EXPECT_EQ(Info.rcScrollBar.top, 100);
        EXPECT_EQ(Info.rcScrollBar.bottom, 100 + C.Length);
        DestroyWindow(Wnd);
    }
}

TEST_F(ScrollBars, BarsTakeTheirRoomInsideTheBorderAndAnswerTheHitTest) {
    // A 2-pixel client edge on each side plus a 17-pixel bar: 100 - 4 - 17 = 79 for the client,
    // and the bars start at 2 + 79 = 81 from the window edge.
    const HWND Both = Create({"both", nullptr, 100, 100, 100, 100, WS_VISIBLE | WS_VSCROLL | WS_HSCROLL,
                              WS_EX_CLIENTEDGE});
    RECT Client;
    GetClientRect(Both, &Client);
    EXPECT_EQ(Client.right, 79);
    EXPECT_EQ(Client.bottom, 79);
    SCROLLBARINFO V, H;
    GetScrollBarInfo(Both, OBJID_VSCROLL, &V);
    GetScrollBarInfo(Both, OBJID_HSCROLL, &H);
    EXPECT_EQ(V.rcScrollBar.left, 100 + 81);
    EXPECT_EQ(H.rcScrollBar.top, 100 + 81);
    // The horizontal bar stops where the vertical one begins, leaving the corner square.
    EXPECT_EQ(H.rcScrollBar.right, 100 + 81);
    // Screen coordinates; the corner square and the client edge answer HTBORDER, not a bar.
    EXPECT_EQ(SendMessage(Both, WM_NCHITTEST, 0, MAKELPARAM(100 + 90, 100 + 40)), HTVSCROLL);
    EXPECT_EQ(SendMessage(Both, WM_NCHITTEST, 0, MAKELPARAM(100 + 40, 100 + 90)), HTHSCROLL);
    EXPECT_EQ(SendMessage(Both, WM_NCHITTEST, 0, MAKELPARAM(100 + 90, 100 + 90)), HTBORDER);
    EXPECT_EQ(SendMessage(Both, WM_NCHITTEST, 0, MAKELPARAM(100 + 1, 100 + 40)), HTBORDER);

    // With WS_EX_LEFTSCROLLBAR the bar sits just inside the left edge at 302, and the client
    // starts 17 pixels later at 319.
    const HWND Left = Create({"left", nullptr, 300, 100, 100, 100, WS_VISIBLE | WS_VSCROLL, WS_EX_CLIENTEDGE |
                                                                                           WS_EX_LEFTSCROLLBAR});
    GetScrollBarInfo(Left, OBJID_VSCROLL, &V);
    EXPECT_EQ(V.rcScrollBar.left, 300 + 2);
    POINT Origin{0, 0};
    ClientToScreen(Left, &Origin);
    EXPECT_EQ(Origin.x, 300 + 2 + 17);

    // Showing and hiding is the caller's: the frame is recomputed at once.
    ShowScrollBar(Left, SB_VERT, FALSE);
    GetScrollBarInfo(Left, OBJID_VSCROLL, &V);
    EXPECT_EQ(V.rgstate[0], STATE_SYSTEM_INVISIBLE);
    // With the bar hidden only the edges remain: 100 - 4 = 96.
    GetClientRect(Left, &Client);
    EXPECT_EQ(Client.right, 96);
}

TEST_F(ScrollBars, NonClientPaintDrawsTrackThumbArrowsAndTheCorner) {
    // No client edge here: the vertical bar and the corner square cover window x 83..99, so x 91
    // lies inside them.
    const HWND Wnd = Create({"w", nullptr, 100, 100, 100, 100, WS_VISIBLE | WS_VSCROLL | WS_HSCROLL});
    // Position 0 puts the thumb at the top of the track, right under the 17-pixel up arrow.
    Set(Wnd, 0, 99, 10, 0);
    Pump();
    // Track below the thumb, the corner square, the client.
    EXPECT_EQ(ScreenRgb(100 + 91, 100 + 60), Rgb(GetSysColor(COLOR_SCROLLBAR)));
    EXPECT_EQ(ScreenRgb(100 + 91, 100 + 91), Rgb(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ScreenRgb(100 + 40, 100 + 40), 0xFFFFFFu);
    // The thumb sits at the top of the track: face colour inside it.
    EXPECT_EQ(ScreenRgb(100 + 91, 100 + 17 + 3), Rgb(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(ScrollBars, ArrowPressRepeatsOnTheTrackersClockAndEndsWithEndScroll) {
    const HWND Wnd = VerticalBar(100);
    Set(Wnd, 0, 99, 10, 0);
    Pump();
    ClearLog();
    // The bar spans window y 0..99 and its down arrow the last 17 pixels, 83..99, so y 95 hits it.
    Screen().MoveMouse(100 + 50, 100 + 95); // the down arrow
    Screen().PressButton();
    Pump();
    // The press sends SB_LINEDOWN at once with position word 0, and the window takes the capture
    // for the tracker.
    EXPECT_EQ(Scrolls(), std::vector<std::string>{"1 0"});
    EXPECT_EQ(GetCapture(), Wnd);
    // The first repeat waits 500 ms of the fake clock: nothing at 499, one at 500, then one every
    // 50 ms.
    Advance(499);
    Pump();
    EXPECT_EQ(Scrolls().size(), 1u);
    Advance(1);
    Pump();
    EXPECT_EQ(Scrolls().size(), 2u);
    for (int I = 0; I < 3; ++I) {
        Advance(50);
        Pump();
    }
    EXPECT_EQ(Scrolls().size(), 5u);
    Screen().MoveMouse(100 + 52, 100 + 96);
    Screen().ReleaseButton();
    Pump();
    // The release ends with SB_ENDSCROLL; the position stays 0 because nothing here moves it.
    EXPECT_EQ(Scrolls(), (std::vector<std::string>{"1 0", "1 0", "1 0", "1 0", "1 0", "8 0"}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(Trace({WM_CAPTURECHANGED}), std::vector<std::string>{"w:WM_CAPTURECHANGED"});
    // The tracker consumes the mouse input and runs its own repeat clock, so none of these
    // messages reaches the window procedure.
    EXPECT_TRUE(Trace({WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_TIMER}).empty());
    // After the release the repeats are over, so another 500 ms adds nothing.
    Advance(500);
    Pump();
    EXPECT_EQ(Scrolls().size(), 6u);
}

TEST_F(ScrollBars, PagePressStopsOnceTheThumbReachesThePointer) {
    const HWND Wnd = VerticalBar(100);
    // The window moves the thumb as a real control would.
    On(Wnd, [](HWND W, UINT AMsg, WPARAM AW, LPARAM) -> std::optional<LRESULT> {
        if (AMsg == WM_VSCROLL && LOWORD(AW) == SB_PAGEDOWN)
            SetScrollPos(W, SB_VERT, GetScrollPos(W, SB_VERT) + 10, TRUE);
        return std::nullopt;
    });
    Set(Wnd, 0, 99, 10, 0);
    Pump();
    ClearLog();
    Screen().MoveMouse(100 + 50, 100 + 40); // track below the thumb (17..25)
    Screen().PressButton();
    Pump();
    // Twenty 50 ms steps give far more repeats than the three needed, so the stop comes from the
    // thumb reaching the pointer, not from time running out.
    for (int I = 0; I < 20; ++I) {
        Advance(50);
        Pump();
    }
    // Thumbs at 17, 23, 30, then 36..44, which covers y 40: three pages, then no more.
    EXPECT_EQ(GetScrollPos(Wnd, SB_VERT), 30);
    Screen().ReleaseButton();
    Pump();
    EXPECT_EQ(Scrolls().back(), "8 0");
}

TEST_F(ScrollBars, ThumbDragTracksThenSetsThePositionAtTheRelease) {
    const HWND Wnd = VerticalBar(100);
    // Position 45 puts the thumb at 46..54, so the press at y 50 grabs it 4 pixels below its top.
    Set(Wnd, 0, 99, 10, 45);
    Pump();
    ClearLog();
    Screen().MoveMouse(100 + 50, 100 + 50); // thumb 46..54
    Screen().PressButton();
    Pump();
    Screen().MoveMouse(100 + 50, 100 + 60);
    Pump();
    const SCROLLINFO During = Get(Wnd);
    // During the drag only nTrackPos follows the pointer; nothing here sets the position.
    EXPECT_EQ(During.nPos, 45);
    EXPECT_EQ(During.nTrackPos, 61); // thumb top 56: MulDiv(56 - 17, 90, 58)
    // The thumb stops at the end of the track, so the track position clamps to the highest
    // position, 90.
    Screen().MoveMouse(100 + 50, 100 + 300); // far past the end
    Pump();
    Screen().ReleaseButton();
    Pump();
    // Each move gives SB_THUMBTRACK with the track position, the release SB_THUMBPOSITION with the
    // last one, then SB_ENDSCROLL.
    EXPECT_EQ(Scrolls(), (std::vector<std::string>{"5 61", "5 90", "4 90", "8 0"}));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(Trace({WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
}

TEST_F(ScrollBars, DisabledBarIgnoresPresses) {
    const HWND Wnd = VerticalBar(100);
    // Page 10 covers the whole range 0..9, which disables the bar, so the click on its down arrow
    // produces nothing.
    Set(Wnd, 0, 9, 10, 0);
    Pump();
    ClearLog();
    Screen().Click(100 + 50, 100 + 95);
    Pump();
    EXPECT_TRUE(Scrolls().empty());
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace wintest
