// tests/orvanta/ovScrollingHookTest.cpp
// The scrolling style hook: overlays over the system bars, the thumb geometry on the hook's own
// metrics, the thumb drag, arrow states, and painting into a foreign DC.
#include "DrawTestSupport.h"
#include "PumpSupport.h"
#include "support/Golden.h"

#include "orvanta/ovControls.h"
#include "platform/gdi/Gdi.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/StyleHooks.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Backend.h"
#include "platform/win/Input.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/backends/HeadlessBackend.h"

#include <gtest/gtest.h>

using namespace orvanta;
using pumpsupport::Pump;
using vcl::TRect;

namespace {

// A framed control with system scroll bars whose values only the test sets; it logs the scroll
// requests that reach it.
class TScrolledBox : public vcl::TCustomControl {
    RTL_CLASS(TScrolledBox, vcl::TCustomControl)
public:
    explicit TScrolledBox(rtl::TComponent* AOwner) : vcl::TCustomControl(AOwner) {}
    // CreateParams reads both flags, so they must be set before the window exists. MakeBox sets
    // them before SetParent for that reason.
    bool Horizontal = false;
    bool ToolWindow = false;
    // Each entry is "V" or "H", then the request code and the position from wParam. For example,
    // SB_THUMBTRACK (5) at position 90 gives "V 5 90".
    std::vector<std::string> Log;   // scroll requests
    std::vector<std::string> Frame; // frame messages and WM_CLOSE

protected:
    // The box always gets a vertical bar and a 2-pixel client edge. The horizontal bar and the
    // tool-window style are added only when their flags are set.
    void CreateParams(vcl::TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.Style |= win::WS_VSCROLL | (Horizontal ? win::WS_HSCROLL : 0);
        AParams.ExStyle |= win::WS_EX_CLIENTEDGE | (ToolWindow ? win::WS_EX_TOOLWINDOW : 0);
    }
    // Frame messages and WM_CLOSE are logged before the inherited handling. A message handled
    // elsewhere without reaching this WndProc therefore leaves no entry.
    void WndProc(vcl::TMessage& Message) override {
        if (Message.Msg == win::WM_NCPAINT)
            Frame.push_back("NCPAINT");
        if (Message.Msg == win::WM_NCCALCSIZE)
            Frame.push_back("NCCALCSIZE");
        if (Message.Msg == win::WM_CLOSE)
            Frame.push_back("CLOSE");
        if (Message.Msg == win::WM_VSCROLL || Message.Msg == win::WM_HSCROLL)
            Log.push_back(std::string(Message.Msg == win::WM_VSCROLL ? "V " : "H ") +
                          std::to_string(win::LOWORD(Message.WParam)) + " " +
                          std::to_string(win::HIWORD(Message.WParam)));
        inherited::WndProc(Message);
    }
    // The box paints its client in the window colour, so everything else in a capture comes from
    // the frame and the bars.
    void Paint() override {
        Canvas()->GetBrush()->SetColor(vcl::clWindow);
        Canvas()->FillRect(GetClientRect());
    }
};
RTL_DESCRIBE(TScrolledBox, B) {}

// A memo of its own class, so the hook's registration touches no other memo.
class THookedMemo : public vcl::TMemo {
    RTL_CLASS(THookedMemo, vcl::TMemo)
public:
    explicit THookedMemo(rtl::TComponent* AOwner) : vcl::TMemo(AOwner) {}
};
RTL_DESCRIBE(THookedMemo, B) {}

class ScrollingHook : public testing::Test {
protected:
    // Both hooks are registered and the Dark style is set before any control exists, so each
    // control gets its hook when it is created.
    ScrollingHook() {
        vcl::TStyleManager::Engine().RegisterStyleHook<TScrolledBox, TovScrollingStyleHook>();
        vcl::TStyleManager::Engine().RegisterStyleHook<THookedMemo, TovScrollingStyleHook>();
        vcl::TStyleManager::SetStyle("Dark");
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 400, 300);
    }
    // Teardown frees the form and pumps its messages, restores the system style, drops both
    // registrations and clears any metric overrides a test set.
    ~ScrollingHook() override {
        Form->Free();
        Pump();
        vcl::TStyleManager::SetStyle(vcl::TStyleManager::SystemStyle());
        vcl::TStyleManager::Engine().UnRegisterStyleHook<TScrolledBox, TovScrollingStyleHook>();
        vcl::TStyleManager::Engine().UnRegisterStyleHook<THookedMemo, TovScrollingStyleHook>();
        win::ResetSystemMetricOverrides();
    }

    // 200 x 120 at (10, 20) with a client edge, the vertical bar at (0..99, page 10, pos 45).
    TScrolledBox* MakeBox(bool AHorizontal = false, bool ARightToLeft = false, bool AToolWindow = false) {
        // The flags are set before SetParent, because parenting to the form creates the window.
        // The form is shown before the bars are set so the hook's overlays can appear.
        auto* B = rtl::Create<TScrolledBox>(Form);
        B->Horizontal = AHorizontal;
        B->ToolWindow = AToolWindow;
        if (ARightToLeft)
            B->SetBiDiMode(vcl::bdRightToLeft);
        B->SetBounds(10, 20, 200, 120);
        B->SetParent(Form);
        Form->Show();
        SetBar(B, win::SB_VERT, 0, 99, 10, 45);
        if (AHorizontal)
            SetBar(B, win::SB_HORZ, 0, 99, 10, 0);
        Pump();
        return B;
    }
    // The bar's values are set first, then the frame is redrawn synchronously with RDW_UPDATENOW,
    // so the hook has repainted its overlays before the caller asserts anything.
    static void SetBar(TScrolledBox* B, int ABar, int AMin, int AMax, int APage, int APos) {
        win::SCROLLINFO SI;
        SI.fMask = win::SIF_ALL;
        SI.nMin = AMin;
        SI.nMax = AMax;
        SI.nPage = win::UINT(APage);
        SI.nPos = APos;
        win::SetScrollInfo(B->Handle(), ABar, &SI, win::TRUE);
        win::RedrawWindow(B->Handle(), nullptr, nullptr,
                          win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
    }
    // The result is null if the control has no hook or its hook is of another class.
    static TovScrollingStyleHook* Hook(TScrolledBox* B) {
        return dynamic_cast<TovScrollingStyleHook*>(vcl::TCustomStyleEngine::GetHook(B));
    }
    static TRect ScreenRect(win::HWND W) {
        win::RECT R;
        win::GetWindowRect(W, &R);
        return TRect{R.left, R.top, R.right, R.bottom};
    }
    // A point of the control's window (top-left = 0, 0) on the screen.
    static win::POINT OnScreen(TScrolledBox* B, int X, int Y) {
        const TRect R = ScreenRect(B->Handle());
        return win::POINT{R.Left + X, R.Top + Y};
    }
    static win::LPARAM ScreenParam(win::POINT P) { return win::MAKELPARAM(P.x, P.y); }
    // This gives mouse messages the client coordinates they expect, derived from a point given
    // relative to the window's top-left.
    static win::LPARAM ClientParam(TScrolledBox* B, win::POINT P) {
        win::ScreenToClient(B->Handle(), &P);
        return win::MAKELPARAM(P.x, P.y);
    }

    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
};

TEST_F(ScrollingHook, OverlaysLieExactlyOverTheShownSystemBars) {
    struct Case {
        const char* Name;
        bool RightToLeft, ToolWindow;
        int VertX; // in the control's window
    };
    // Client edge 2 px; the client is 200 - 4 - 17 = 179 wide.
    const Case Cases[] = {
        {"left to right", false, false, 181},
        {"right to left: the bar at the left border", true, false, 2},
        {"tool window: topmost, in screen coordinates", false, true, 181},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TScrolledBox* B = MakeBox(false, C.RightToLeft, C.ToolWindow);
        TovScrollingStyleHook* H = Hook(B);
        ASSERT_NE(H, nullptr);
        ASSERT_NE(H->GetVertScrollWnd(), nullptr) << "made at the first non-client paint";
        const win::HWND V = H->GetVertScrollWnd()->Handle();
        // The overlay must cover (VertX, 2) of the box window, 17 wide and 116 high, that is, 120
        // less the edge at top and bottom.
        const win::POINT TopLeft = OnScreen(B, C.VertX, 2);
        EXPECT_EQ(ScreenRect(V), vcl::Bounds(TopLeft.x, TopLeft.y, 17, 116));
        EXPECT_TRUE(win::IsWindowVisible(V));
        EXPECT_FALSE(win::IsWindowVisible(H->GetHorzScrollWnd()->Handle())) << "no horizontal bar";
        const bool Topmost = win::GetWindowLong(V, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST;
        EXPECT_EQ(Topmost, C.ToolWindow);
        EXPECT_EQ(win::GetParent(V), C.ToolWindow ? nullptr : Form->Handle());
        // The overlay answers hit tests with HTTRANSPARENT, so the system passes the pointer
        // through to the box, as WindowFromPoint shows next.
        EXPECT_EQ(
            win::SendMessage(V, win::WM_NCHITTEST, 0, ScreenParam(win::POINT{TopLeft.x + 3, TopLeft.y + 3})),
            win::HTTRANSPARENT);
        // The pointer over the overlay reaches the control, whose bar answers.
        const win::POINT Over{TopLeft.x + 8, TopLeft.y + 60};
        EXPECT_EQ(win::WindowFromPoint(Over), B->Handle());
        // Moving the control takes the overlay along.
        B->SetBounds(30, 25, 200, 120);
        Pump();
        const win::POINT Moved = OnScreen(B, C.VertX, 2);
        EXPECT_EQ(ScreenRect(V).Left, Moved.x);
        EXPECT_EQ(ScreenRect(V).Top, Moved.y);
        B->Free();
        Pump();
    }
}

TEST_F(ScrollingHook, ThumbIsReprojectedOntoTheHooksTrack) {
    // Bar 116 px (120 - 2 x 2) with 17-px system arrows, so the system track is 82 px; the hook's
    // track is the bar less SM_CYVTHUMB at each end.
    struct Case {
        const char* Name;
        int CXHThumb, CYVThumb;
        int Max, Page, Pos;
        TRect Expected; // in the control's window
    };
    const Case Cases[] = {
        // System thumb 8 at 54; track 15..105; 8 x 90 / 82 = 8; 15 + 90 x 37 / 82 = 55.
        {"page, long enough", 11, 13, 99, 10, 45, TRect{181, 55, 192, 63}},
        {"the hook's thickness is the bar's: the system thumb", 17, 13, 99, 10, 45, TRect{181, 56, 198, 64}},
        // System thumb 6 (13 div 2) at the end (70); shorter than 15 div 2: 7 px over 90 - 7.
        {"page, shorter than half the thickness", 15, 13, 9999, 1, 9999, TRect{181, 98, 196, 105}},
        // No page: system thumb 13 at 17 + MulDiv(69, 50, 99) = 52; 15 + 79 x 35 / 65 = 57.
        {"no page", 11, 13, 99, 0, 50, TRect{181, 57, 192, 68}},
        {"nothing to scroll: no thumb", 11, 13, 9, 10, 0, TRect{}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The overrides are set before MakeBox so the new hook measures with them. They stay in
        // force until the fixture's destructor resets them.
        win::SetSystemMetricOverride(win::SM_CXHTHUMB, C.CXHThumb);
        win::SetSystemMetricOverride(win::SM_CYVTHUMB, C.CYVThumb);
        TScrolledBox* B = MakeBox();
        SetBar(B, win::SB_VERT, 0, C.Max, C.Page, C.Pos);
        TovScrollingStyleHook* H = Hook(B);
        // The bar spans 2..118 within the window. The hook's track is that span less SM_CYVTHUMB
        // at each end, so 13 gives 15..105.
        EXPECT_EQ(H->GetVertScrollRect(), TRect(181, 2, 198, 118));
        EXPECT_EQ(H->GetVertTrackRect(), TRect(181, 2 + C.CYVThumb, 198, 118 - C.CYVThumb));
        EXPECT_EQ(H->GetVertSliderRect(), C.Expected);
        EXPECT_EQ(H->GetHorzSliderRect(), TRect()) << "no horizontal bar";
        B->Free();
        Pump();
    }
}

TEST_F(ScrollingHook, ThumbDragScrollsByTheTrackAndWaitsOutsideIt) {
    win::SetSystemMetricOverride(win::SM_CXHTHUMB, 11);
    win::SetSystemMetricOverride(win::SM_CYVTHUMB, 13);
    struct Step {
        int Y; // pointer in the control's window; the thumb is 55..63, the track 15..105
        std::vector<std::string> Posted;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Moves;
    };
    // In the first case the pointer is below the track, which pins the thumb at the last position.
    // That position is 90 = Max - Page + 1 = 99 - 10 + 1. In the second case, -41 pins it at 0,
    // and -31 posts nothing because the position stays 0. Only a point inside the track moves it
    // again.
    const Case Cases[] = {
        {"down past the end stops at the last page", {{119, {"V 5 90"}}}},
        {"up past the track, back while still above, then inside",
         {{-41, {"V 5 0"}}, {-31, {}}, {24, {"V 5 10"}}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TScrolledBox* B = MakeBox();
        TovScrollingStyleHook* H = Hook(B);
        // The press lands at (185, 59), inside the thumb at 55..63. The hook marks the thumb
        // pressed and takes the capture itself.
        win::SendMessage(B->Handle(), win::WM_NCLBUTTONDOWN, win::HTVSCROLL,
                         ScreenParam(OnScreen(B, 185, 59)));
        EXPECT_EQ(H->GetVertSliderState(), vcl::tsThumbBtnVertPressed);
        EXPECT_EQ(win::GetCapture(), B->Handle()) << "the hook drags, not the system tracker";
        Pump();
        // The press alone posts no scroll request.
        EXPECT_TRUE(B->Log.empty());
        for (const Step& S : C.Moves) {
            SCOPED_TRACE(S.Y);
            B->Log.clear();
            win::SendMessage(B->Handle(), win::WM_MOUSEMOVE, win::MK_LBUTTON,
                             ClientParam(B, OnScreen(B, 185, S.Y)));
            Pump();
            EXPECT_EQ(B->Log, S.Posted);
        }
        B->Log.clear();
        // Releasing posts SB_THUMBPOSITION (4) with the position reached during the drag, then
        // SB_ENDSCROLL (8).
        const int Last = win::GetScrollPos(B->Handle(), win::SB_VERT);
        win::SendMessage(B->Handle(), win::WM_LBUTTONUP, 0,
                         ClientParam(B, OnScreen(B, 185, C.Moves.back().Y)));
        Pump();
        EXPECT_EQ(B->Log, (std::vector<std::string>{"V 4 " + std::to_string(Last), "V 8 0"}));
        EXPECT_EQ(win::GetCapture(), nullptr);
        EXPECT_FALSE(H->GetLeftButtonDown());
        EXPECT_NE(H->GetVertSliderState(), vcl::tsThumbBtnVertPressed);
        B->Free();
        Pump();
    }
}

TEST_F(ScrollingHook, ArrowsTurnHotAndPressedOnlyOnABarWithAThumbAndTheSystemScrolls) {
    for (const bool Scrollable : {true, false}) {
        SCOPED_TRACE(Scrollable ? "scrollable" : "nothing to scroll");
        TScrolledBox* B = MakeBox();
        if (!Scrollable)
            SetBar(B, win::SB_VERT, 0, 9, 10, 0);
        TovScrollingStyleHook* H = Hook(B);
        win::HeadlessBackend* Input = win::GetHeadlessBackend();
        // The down arrow occupies the last 17 pixels above the edge at 118, so (189, 112) lies on
        // it. (189, 80) lies on the track.
        const win::POINT Down = OnScreen(B, 189, 112);
        Input->MoveMouse(Down.x, Down.y);
        Pump();
        EXPECT_EQ(H->GetVertDownState(), Scrollable ? vcl::tsArrowBtnDownHot : vcl::tsArrowBtnDownNormal)
            << "through the overlay to the control's bar";
        const win::POINT Track = OnScreen(B, 189, 80);
        Input->MoveMouse(Track.x, Track.y);
        Pump();
        EXPECT_EQ(H->GetVertDownState(), vcl::tsArrowBtnDownNormal) << "hot ends outside";
        Input->MoveMouse(Down.x, Down.y);
        Pump();
        B->Log.clear();
        // The headless backend's press and release go through the overlay to the box's own bar.
        // They move only the pointer state, not the bar values.
        Input->PressButton();
        Pump();
        EXPECT_EQ(H->GetVertDownState(), Scrollable ? vcl::tsArrowBtnDownPressed : vcl::tsArrowBtnDownNormal);
        // The click went on to the system bar, whose tracker holds the capture and steps once.
        EXPECT_EQ(win::GetCapture(), Scrollable ? B->Handle() : nullptr);
        Input->ReleaseButton();
        Pump();
        // A click on a scrollable bar gives one SB_LINEDOWN (1) and then SB_ENDSCROLL (8). On a
        // bar with nothing to scroll there are no requests at all.
        EXPECT_EQ(B->Log,
                  Scrollable ? (std::vector<std::string>{"V 1 0", "V 8 0"}) : std::vector<std::string>{});
        EXPECT_EQ(win::GetCapture(), nullptr);
        EXPECT_EQ(H->GetVertDownState(), Scrollable ? vcl::tsArrowBtnDownHot : vcl::tsArrowBtnDownNormal)
            << "released under the pointer";
        B->Free();
        Pump();
    }
}

TEST_F(ScrollingHook, CaptureAnswerPaintsTheFrameAndTheBarsAsTheScreenShowsThem) {
    TScrolledBox* B = MakeBox(true);
    TovScrollingStyleHook* H = Hook(B);
    ASSERT_TRUE(win::IsWindowVisible(H->GetHorzScrollWnd()->Handle()));
    vcl::TBitmap Shot;
    Shot.SetPixelFormat(vcl::pf32bit);
    Shot.SetSize(200, 120);
    Shot.GetCanvas()->GetBrush()->SetColor(vcl::clFuchsia);
    Shot.GetCanvas()->FillRect(TRect(0, 0, 200, 120));
    const auto DC = reinterpret_cast<win::WPARAM>(Shot.GetCanvas()->GetHandle());
    // The frame and bars are painted into the fuchsia 200 x 120 bitmap through the given DC, and
    // the reply must be 12851.
    EXPECT_EQ(win::SendMessage(B->Handle(), win::CM_SENCPAINT, DC, 0), 12851);

    const win::TPixelImage Screen = win::GetHeadlessBackend()->GrabScreen();
    const win::POINT Origin = OnScreen(B, 0, 0);
    const auto ScreenAt = [&](int X, int Y) { return Screen.Rgb(Origin.x + X, Origin.y + Y); };
    const auto ShotAt = [&](int X, int Y) {
        return uint32_t(vcl::ColorToRGB(Shot.GetCanvas()->GetPixels(X, Y)));
    };
    // Rgb swaps the low and high bytes, turning a Windows colour into the layout Screen.Rgb
    // returns. For example, 0x00FF8040 becomes 0x004080FF. Fuchsia is symmetric, so the "painted"
    // check holds in either layout.
    const auto Rgb = [](uint32_t BGR) {
        return ((BGR & 0xFF) << 16) | (BGR & 0xFF00) | ((BGR >> 16) & 0xFF);
    };
    struct Probe {
        const char* What;
        int X, Y;
    };
    // There is one probe in each painted region: the frame, both bars' arrows and tracks, the
    // vertical thumb and the corner between the two bars.
    const Probe Probes[] = {
        {"frame, left", 0, 60},         {"frame, top", 100, 1},      {"vertical up arrow", 189, 8},
        {"vertical thumb", 186, 59},    {"vertical track", 189, 30}, {"horizontal left arrow", 8, 109},
        {"horizontal track", 120, 109}, {"corner", 189, 109},
    };
    for (const Probe& P : Probes) {
        SCOPED_TRACE(P.What);
        EXPECT_NE(Rgb(ShotAt(P.X, P.Y)), 0xFF00FFu) << "painted";
        EXPECT_EQ(Rgb(ShotAt(P.X, P.Y)), ScreenAt(P.X, P.Y)) << "as on the screen";
    }
}

TEST_F(ScrollingHook, FirstVisitToAnOverlayRefreshesTheFrameTheWayTheSystemNeeds) {
    struct Case {
        const char* Name;
        win::TOSIdentity Identity;
        std::vector<std::string> Seen; // by the control
    };
    const Case Cases[] = {
        // The older system paints its own frame once (the control's default painting), then the hook.
        {"5.1", drawtest::OS(5, 1, 2600), {"NCPAINT"}},
        {"10.0", drawtest::OS(10, 0, 19045), {"NCCALCSIZE"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        drawtest::TScopedOS System(C.Identity);
        TScrolledBox* B = MakeBox();
        const win::HWND V = Hook(B)->GetVertScrollWnd()->Handle();
        const win::POINT Over = OnScreen(B, 189, 60);
        B->Frame.clear();
        win::SendMessage(V, win::WM_NCHITTEST, 0, ScreenParam(Over));
        EXPECT_EQ(B->Frame, C.Seen);
        B->Frame.clear();
        win::SendMessage(V, win::WM_NCHITTEST, 0, ScreenParam(Over));
        EXPECT_TRUE(B->Frame.empty()) << "only the first visit";
        // WM_CLOSE never reaches the box's WndProc, so no "CLOSE" entry is logged.
        win::SendMessage(B->Handle(), win::WM_CLOSE, 0, 0);
        EXPECT_TRUE(B->Frame.empty()) << "closing is swallowed";
        B->Free();
        Pump();
    }
}

TEST_F(ScrollingHook, StyledMemoMatchesItsGoldenPicture) {
    auto* M = rtl::Create<THookedMemo>(Form);
    M->GetFont()->SetName("Tahoma");
    M->GetFont()->SetHeight(-11);
    M->SetBounds(10, 20, 200, 120);
    M->SetScrollBars(vcl::ssVertical);
    M->SetWordWrap(false);
    M->SetParent(Form);
    std::string Text;
    // The last line has no trailing line break, so the memo holds exactly 100 lines.
    for (int I = 1; I <= 100; ++I)
        Text += "Line " + std::to_string(I) + (I < 100 ? "\r\n" : "");
    M->SetText(Text);
    Form->Show();
    Pump();
    // Scrolling to position 40 with SB_THUMBPOSITION fixes the content the golden picture shows.
    win::SendMessage(M->Handle(), win::WM_VSCROLL, win::MAKEWPARAM(win::SB_THUMBPOSITION, 40), 0);
    Pump();
    TovScrollingStyleHook* H = dynamic_cast<TovScrollingStyleHook*>(vcl::TCustomStyleEngine::GetHook(M));
    ASSERT_NE(H, nullptr);
    ASSERT_TRUE(win::IsWindowVisible(H->GetVertScrollWnd()->Handle()));

    const win::TPixelImage Screen = win::GetHeadlessBackend()->GrabScreen();
    const TRect R = ScreenRect(M->Handle());
    vcl::TBitmap Shot;
    Shot.SetPixelFormat(vcl::pf32bit);
    Shot.SetSize(R.Width(), R.Height());
    // The memo's screen rectangle is copied row by row into a 32-bit bitmap, with the alpha byte
    // set to 0xFF.
    for (int Y = 0; Y < R.Height(); ++Y) {
        auto* Row = static_cast<uint32_t*>(Shot.ScanLine(Y));
        for (int X = 0; X < R.Width(); ++X)
            Row[X] = 0xFF000000u | Screen.Rgb(R.Left + X, R.Top + Y);
    }
    // Text and frame come from the rasteriser: two levels of slack, a few pixels beyond.
    EXPECT_TRUE(
        testsupport::MatchesGolden(&Shot, "scrolling_hook_dark.png", {.MaxLevel = 2, .Fraction = 0.001}));
}

} // namespace
