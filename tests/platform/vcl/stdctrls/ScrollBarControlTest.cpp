// tests/platform/vcl/stdctrls/ScrollBarControlTest.cpp
// The "SCROLLBAR" window and TScrollBar: geometry, the capture-based tracker driven through the
// control's own messages, keys, and the vcl class's positions.
#include "BarsTestSupport.h"

#include "platform/rtl/SysUtils.h"
#include "platform/vcl/ScrollBarControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/ScrollBars.h"

using namespace vcl;
using namespace barstest;

namespace {

win::SCROLLBARINFO BarInfo(win::HWND Bar) {
    // Reports the bar's layout along its length: arrow button size and thumb start and end in
    // client pixels.
    win::SCROLLBARINFO Info;
    win::SendMessage(Bar, SBM_GETSCROLLBARINFO, 0, reinterpret_cast<win::LPARAM>(&Info));
    return Info;
}

void SetInfo(win::HWND Bar, int AMin, int AMax, int APage, int APos) {
    win::SCROLLINFO Info;
    // SIF_ALL sets range, page and position in one call; the TRUE wParam asks for a redraw.
    Info.fMask = win::SIF_ALL;
    Info.nMin = AMin;
    Info.nMax = AMax;
    Info.nPage = win::UINT(APage);
    Info.nPos = APos;
    win::SendMessage(Bar, SBM_SETSCROLLINFO, win::TRUE, reinterpret_cast<win::LPARAM>(&Info));
}

struct GeometryCase {
    win::DWORD Style;
    int Width, Height;
    int Max, Page, Pos;
    bool Enabled;
    // ThumbTop and ThumbBottom are both 0 where no thumb is drawn.
    int Arrow, ThumbTop, ThumbBottom; // 0, 0: no thumb
};

TEST(ScrollBarControl, LaysOutArrowsAndThumbLikeTheWindowBars) {
    // Vertical 17x100 with 0..99 and page 10: the track is 100 - 2 * 17 = 66 px and the thumb 8
    // px, so it travels 58 px over positions 0..90; position 45 puts it at 17 + 29 = 46. A
    // disabled bar, a 20-px bar (arrows shrink to 10) or a range smaller than the page shows no
    // thumb.
    const GeometryCase Cases[] = {
        {SBS_VERT, 17, 100, 99, 10, 45, true, 17, 46, 54},
        {SBS_HORZ, 100, 17, 99, 10, 45, true, 17, 46, 54},
        {SBS_VERT, 17, 100, 99, 10, 0, true, 17, 17, 25},
        {SBS_VERT, 17, 100, 99, 10, 90, true, 17, 75, 83},
        {SBS_VERT, 17, 100, 99, 10, 45, false, 17, 0, 0},
        {SBS_VERT, 17, 20, 99, 10, 45, true, 10, 0, 0},
        {SBS_VERT, 17, 100, 5, 10, 0, true, 17, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Width << "x" << C.Height << " page " << C.Page << " pos " << C.Pos
                                        << (C.Enabled ? "" : " disabled"));
        TRecordingParent Parent;
        const win::HWND Bar = Parent.Child(ScrollBarClassName, C.Style, 10, 10, C.Width, C.Height);
        SetInfo(Bar, 0, C.Max, C.Page, C.Pos);
        win::EnableWindow(Bar, C.Enabled);
        const win::SCROLLBARINFO Info = BarInfo(Bar);
        EXPECT_EQ(Info.dxyLineButton, C.Arrow);
        EXPECT_EQ(Info.xyThumbTop, C.ThumbTop);
        EXPECT_EQ(Info.xyThumbBottom, C.ThumbBottom);
    }
}

TEST(ScrollBarControl, KeepsItsValuesApartFromWindowBars) {
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ScrollBarClassName, SBS_VERT, 10, 10, 17, 100);
    SetInfo(Bar, 0, 99, 10, 45);
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    ASSERT_TRUE(win::GetScrollInfo(Bar, win::SB_CTL, &Info));
    EXPECT_EQ(Info.nPos, 45);
    // The control's value lives in SB_CTL; the window's own vertical bar stays at 0.
    EXPECT_EQ(win::GetScrollPos(Bar, win::SB_VERT), 0);
    // The position stays where a whole page still fits.
    EXPECT_EQ(win::SendMessage(Bar, SBM_SETPOS, 200, win::FALSE), 45);
    EXPECT_EQ(win::SendMessage(Bar, SBM_GETPOS, 0, 0), 90);
}

// Logs the control's own mouse and capture messages into the parent's log, so the tests see that
// the tracker runs through the control's procedure (where a style hook sits) rather than around it.
struct TWatch {
    // Static so Proc can reach them; one watch serves one bar at a time.
    static inline TRecordingParent* Parent = nullptr;
    static inline win::WNDPROC Old = nullptr;
    static win::LRESULT Proc(win::HWND Wnd, win::UINT AMsg, win::WPARAM W, win::LPARAM L) {
        if (AMsg == win::WM_CAPTURECHANGED)
            Parent->Log.push_back("bar WM_CAPTURECHANGED");
        else if (AMsg == win::WM_MOUSEMOVE || AMsg == win::WM_LBUTTONUP)
            Parent->Log.push_back(AMsg == win::WM_MOUSEMOVE ? "bar WM_MOUSEMOVE" : "bar WM_LBUTTONUP");
        // After logging, every message goes on to the original procedure, so the bar behaves as
        // without the watch.
        return win::CallWindowProc(Old, Wnd, AMsg, W, L);
    }
    TWatch(TRecordingParent& AParent, win::HWND Bar) {
        Parent = &AParent;
        Old = reinterpret_cast<win::WNDPROC>(
            win::SetWindowLongPtr(Bar, win::GWLP_WNDPROC, reinterpret_cast<win::LONG_PTR>(&Proc)));
    }
};

TEST(ScrollBarControl, HeldArrowRepeatsAfterHalfASecondThenEndsAndReleasesTheCapture) {
    TFakeClock Clock;
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ScrollBarClassName, SBS_VERT, 10, 10, 17, 100);
    SetInfo(Bar, 0, 99, 10, 45);
    TWatch Watch(Parent, Bar);
    // y 90 is on the bottom arrow (83..100), so the press asks for SB_LINEDOWN (1).
    Press(Bar, 8, 90);
    EXPECT_EQ(win::GetCapture(), Bar);
    // Moves logged by Press are dropped so the expectations do not depend on how many it sends.
    Parent.Log.erase(std::remove(Parent.Log.begin(), Parent.Log.end(), "bar WM_MOUSEMOVE"), Parent.Log.end());
    // 14 steps of 50 ms bring the clock to 700.
    for (int I = 0; I < 14; ++I)
        Clock.Advance(50);
    Release(Bar, 8, 90);
    // One step at the press, none until 500, then one every 50 ms up to 700; the release ends with
    // SB_ENDSCROLL (8) before the capture is lost.
    const std::vector<std::string> Expected = {
        "0 VSCROLL 1 0",   "500 VSCROLL 1 0", "550 VSCROLL 1 0",   "600 VSCROLL 1 0",        "650 VSCROLL 1 0",
        "700 VSCROLL 1 0", "bar WM_LBUTTONUP", "700 VSCROLL 8 0", "bar WM_CAPTURECHANGED",
    };
    EXPECT_EQ(Parent.Log, Expected);
    EXPECT_EQ(win::GetCapture(), nullptr);
}

TEST(ScrollBarControl, ThumbDragTracksThroughTheControlAndEndsWithThePosition) {
    TFakeClock Clock;
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ScrollBarClassName, SBS_VERT, 10, 10, 17, 100);
    SetInfo(Bar, 0, 99, 10, 0);
    TWatch Watch(Parent, Bar);
    Press(Bar, 8, 20); // the thumb spans 17..25
    // Pressing on the thumb itself sends no scroll message yet.
    EXPECT_TRUE(Parent.Log.empty() || Parent.Log.back() == "bar WM_MOUSEMOVE");
    Parent.Log.clear();
    MoveTo(Bar, 8, 49); // 29 px of the 58 the thumb can travel: half the range
    Release(Bar, 8, 49);
    // The move reports SB_THUMBTRACK (5) at 45; the release repeats 45 as SB_THUMBPOSITION (4),
    // then SB_ENDSCROLL.
    const std::vector<std::string> Expected = {
        "bar WM_MOUSEMOVE", "0 VSCROLL 5 45", "bar WM_LBUTTONUP", "0 VSCROLL 4 45", "0 VSCROLL 8 0",
        "bar WM_CAPTURECHANGED",
    };
    EXPECT_EQ(Parent.Log, Expected);
    // The control does not move by itself: its owner sets the position it wants.
    EXPECT_EQ(win::GetScrollPos(Bar, win::SB_CTL), 0);
}

TEST(ScrollBarControl, CaptureTakenElsewhereEndsTheTracker) {
    TFakeClock Clock;
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ScrollBarClassName, SBS_VERT, 10, 10, 17, 100);
    SetInfo(Bar, 0, 99, 10, 45);
    // y 5 is on the top arrow, which starts repeating line-up steps while held.
    Press(Bar, 8, 5);
    Parent.Log.clear();
    // Taking the capture away stops the tracker: only SB_ENDSCROLL is logged, and the 600 ms
    // passing the repeat delay bring no more steps.
    win::SetCapture(Parent.Handle());
    Clock.Advance(600);
    const std::vector<std::string> Expected = {"0 VSCROLL 8 0"};
    EXPECT_EQ(Parent.Log, Expected);
    // The parent took the capture, so it is given back here.
    win::ReleaseCapture();
}

TEST(ScrollBarControl, KeysAskForTheirStepAndTheReleaseEndsIt) {
    const std::pair<int, int> Cases[] = {
        {win::VK_UP, win::SB_LINEUP},   {win::VK_RIGHT, win::SB_LINEDOWN}, {win::VK_PRIOR, win::SB_PAGEUP},
        {win::VK_NEXT, win::SB_PAGEDOWN}, {win::VK_HOME, win::SB_TOP},       {win::VK_END, win::SB_BOTTOM},
    };
    TRecordingParent Parent;
    const win::HWND Bar = Parent.Child(ScrollBarClassName, SBS_HORZ, 10, 10, 100, 17);
    for (const auto& [Key, Code] : Cases) {
        Parent.Log.clear();
        // Each key down asks for its step, and its key up sends SB_ENDSCROLL (8); the position
        // stays 0 because nothing sets it.
        win::SendMessage(Bar, win::WM_KEYDOWN, win::WPARAM(Key), 0);
        win::SendMessage(Bar, win::WM_KEYUP, win::WPARAM(Key), 0);
        const std::vector<std::string> Expected = {"0 HSCROLL " + std::to_string(Code) + " 0", "0 HSCROLL 8 0"};
        EXPECT_EQ(Parent.Log, Expected) << "key " << Key;
    }
}

// --- TScrollBar -------------------------------------------------------------------------------

struct TScrollSink : rtl::TObject {
    std::vector<std::string> Events;
    // Any value of 0 or more replaces the position the scroll event proposes.
    int Override = -1;
    void Change(rtl::TObject*) { Events.push_back("change"); }
    void Scroll(rtl::TObject*, TScrollCode ACode, int& APos) {
        Events.push_back("scroll " + std::to_string(int(ACode)) + " " + std::to_string(APos));
        if (Override >= 0)
            APos = Override;
    }
};

struct ScrollCase {
    int Code, Track;
    int Expected;
};

TEST(ScrollBar, RequestsMoveThePositionWithinTheRange) {
    // Min 0, Max 100, page 10, small 2, large 20, at 50.
    const ScrollCase Cases[] = {
        {win::SB_LINEUP, 0, 48},     {win::SB_LINEDOWN, 0, 52}, {win::SB_PAGEUP, 0, 30},
        {win::SB_PAGEDOWN, 0, 70},   {win::SB_TOP, 0, 0},       {win::SB_BOTTOM, 0, 91},
        {win::SB_THUMBTRACK, 77, 77}, {win::SB_THUMBPOSITION, 95, 91},
    };
    vcl::TForm* Form = MakeForm();
    auto* Bar = rtl::Create<TScrollBar>(Form);
    Bar->SetParent(Form);
    Bar->SetParams(50, 0, 100);
    Bar->SetPageSize(10);
    Bar->SetSmallChange(2);
    Bar->SetLargeChange(20);
    for (const auto& C : Cases) {
        // Every case starts again from 50.
        Bar->SetPosition(50);
        // The message goes to the form with the bar's handle in lParam, the way a parent receives
        // a child bar's scrolling.
        win::SendMessage(Form->GetHandle(), win::WM_VSCROLL, win::MAKEWPARAM(C.Code, C.Track),
                         reinterpret_cast<win::LPARAM>(Bar->GetHandle()));
        EXPECT_EQ(Bar->GetPosition(), C.Expected) << "code " << C.Code;
        EXPECT_EQ(win::GetScrollPos(Bar->GetHandle(), win::SB_CTL), C.Expected) << "code " << C.Code;
    }
    Form->Free();
}

TEST(ScrollBar, ThumbBeyondSixteenBitsComesFromTheTrackPosition) {
    TFakeClock Clock;
    vcl::TForm* Form = MakeForm();
    auto* Bar = rtl::Create<TScrollBar>(Form);
    Bar->SetKind(sbVertical);
    Bar->SetBounds(0, 0, 17, 200);
    Bar->SetParent(Form);
    // 1000000 does not fit in the 16-bit high word of wParam, so the position must come from the
    // track position.
    Bar->SetParams(0, 0, 1000000);
    Pump();
    TScrollSink Sink;
    Bar->OnScroll = TScrollEvent::Make<&TScrollSink::Scroll>(&Sink);
    // Thumb at 17..25; drag it to the bottom of the track.
    Press(Bar->GetHandle(), 8, 20);
    // y 200 is below the track end, so the thumb goes to the last position, 1000000.
    MoveTo(Bar->GetHandle(), 8, 200);
    Release(Bar->GetHandle(), 8, 200);
    // The drag must produce at least the track and position events checked below.
    ASSERT_GE(Sink.Events.size(), 2u);
    EXPECT_EQ(Sink.Events[0], "scroll 5 1000000");
    EXPECT_EQ(Sink.Events[1], "scroll 4 1000000");
    EXPECT_EQ(Bar->GetPosition(), 1000000);
    Form->Free();
}

TEST(ScrollBar, OnScrollMayChangeThePlaceAndOnChangeFollowsMoves) {
    vcl::TForm* Form = MakeForm();
    auto* Bar = rtl::Create<TScrollBar>(Form);
    Bar->SetParent(Form);
    TScrollSink Sink;
    Bar->OnScroll = TScrollEvent::Make<&TScrollSink::Scroll>(&Sink);
    Bar->OnChange = rtl::TNotifyEvent::Make<&TScrollSink::Change>(&Sink);
    Sink.Override = 7;
    // SB_LINEDOWN from 0 proposes 1, which OnScroll turns into 7; OnChange follows, and
    // SB_ENDSCROLL then reports 7.
    win::SendMessage(Form->GetHandle(), win::WM_HSCROLL, win::MAKEWPARAM(win::SB_LINEDOWN, 0),
                     reinterpret_cast<win::LPARAM>(Bar->GetHandle()));
    win::SendMessage(Form->GetHandle(), win::WM_HSCROLL, win::MAKEWPARAM(win::SB_ENDSCROLL, 0),
                     reinterpret_cast<win::LPARAM>(Bar->GetHandle()));
    const std::vector<std::string> Expected = {"scroll 1 1", "change", "scroll 8 7"};
    EXPECT_EQ(Sink.Events, Expected);
    EXPECT_EQ(Bar->GetPosition(), 7);
    // A minimum above the maximum is refused and the values stay as they were, Max still 100.
    EXPECT_THROW(Bar->SetParams(0, 10, 5), rtl::EInvalidOperation);
    EXPECT_EQ(Bar->GetMax(), 100);
    Form->Free();
}

TEST(ScrollBar, KindSwapsTheSidesAndRecreationKeepsTheValues) {
    vcl::TForm* Form = MakeForm();
    auto* Bar = rtl::Create<TScrollBar>(Form);
    Bar->SetParent(Form);
    Bar->SetParams(30, 0, 50);
    Bar->SetPageSize(5);
    const int Width = Bar->GetWidth(), Height = Bar->GetHeight();
    // Changing the kind swaps width and height and gives the window the SBS_VERT style, while
    // position, maximum and page carry over to it.
    Bar->SetKind(sbVertical);
    EXPECT_EQ(Bar->GetWidth(), Height);
    EXPECT_EQ(Bar->GetHeight(), Width);
    EXPECT_TRUE(win::GetWindowLong(Bar->GetHandle(), win::GWL_STYLE) & SBS_VERT);
    win::SCROLLINFO Info;
    Info.fMask = win::SIF_ALL;
    win::GetScrollInfo(Bar->GetHandle(), win::SB_CTL, &Info);
    EXPECT_EQ(Info.nPos, 30);
    EXPECT_EQ(Info.nMax, 50);
    EXPECT_EQ(Info.nPage, 5u);
    Form->Free();
}

} // namespace
