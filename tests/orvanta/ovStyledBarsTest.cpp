// tests/orvanta/ovStyledBarsTest.cpp
// The styled scroll bar and up-down: scroll-bar geometry, part states, the overlay window that
// carries the styled bar, gestures, the up-down's halves and steps, the status bar's scaling,
// panes, gripper and owner-drawn panels, the tool bar's button elements, hot and drop-down tracking
// and frame, and the cool bar's band headers.
#include "DrawTestSupport.h"
#include "HeadlessSupport.h"
#include "PumpSupport.h"

#include "orvanta/ovControls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/RebarControl.h"
#include "platform/vcl/StatusBarControl.h"
#include "platform/vcl/ToolBarControl.h"
#include "platform/win/Gestures.h"
#include "platform/win/Input.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

#include <algorithm>
#include <functional>

using namespace orvanta;
using drawtest::TLook;
using drawtest::TLookScope;
using pumpsupport::Pump;
using vcl::TRect;

namespace {

// Formats a rectangle as "L,T..R,B", or "-" when it is empty. Empty rectangles therefore compare
// equal whatever their coordinates, which the disabled, empty-range and no-width cases rely on.
std::string Str(const TRect& R) {
    if (R.IsEmpty())
        return "-";
    return std::to_string(R.Left) + "," + std::to_string(R.Top) + ".." + std::to_string(R.Right) + "," +
           std::to_string(R.Bottom);
}

// Only the range, page and position are set. The page is cast because nPage is unsigned.
win::SCROLLINFO Info(int AMin, int AMax, int APage, int APos) {
    win::SCROLLINFO I;
    I.nMin = AMin;
    I.nMax = AMax;
    I.nPage = win::UINT(APage);
    I.nPos = APos;
    return I;
}

// Each case gives a bar of width W and height H, with 17 as the button size and shortest thumb. At
// 234 high the buttons take 0..17 and 217..234, which leaves a 200 px track. In the round-to-even
// case the track is 198, the thumb is 17 and the free travel is 181. 181 × 50 / 100 = 90.5 rounds
// to 90, so the thumb starts at 17 + 90 = 107. At the end position the 18 px thumb ends flush at
// 217.
TEST(ovScrollBarGeometry, ButtonsTrackAndThumbFollowSizeRangePageAndPosition) {
    struct Case {
        const char* Name;
        int W, H;
        bool Enabled;
        win::SCROLLINFO Info;
        const char *Up, *Down, *Thumb;
    };
    const Case Cases[] = {
        {"track shorter than the thumb", 17, 40, true, Info(0, 99, 10, 0), "0,0..17,17", "0,23..17,40", "-"},
        {"buttons share a short bar", 17, 20, true, Info(0, 99, 10, 0), "0,0..17,10", "0,10..17,20", "-"},
        {"buttons keep half their size", 17, 10, true, Info(0, 99, 10, 0), "0,0..17,8", "0,2..17,10", "-"},
        {"thumb by the page at the start", 17, 234, true, Info(0, 99, 10, 0), "0,0..17,17", "0,217..17,234",
         "0,17..17,35"},
        {"thumb by the page at the end", 17, 234, true, Info(0, 99, 10, 90), "0,0..17,17", "0,217..17,234",
         "0,199..17,217"},
        {"short thumb keeps the metric", 17, 234, true, Info(0, 999, 10, 990), "0,0..17,17", "0,217..17,234",
         "0,200..17,217"},
        {"page as large as the range", 17, 51, true, Info(0, 10, 10, 0), "0,0..17,17", "0,34..17,51",
         "0,17..17,34"},
        {"no page: thumb rounds half to even", 17, 232, true, Info(0, 100, 0, 50), "0,0..17,17", "0,215..17,232",
         "0,107..17,124"},
        {"disabled", 17, 234, false, Info(0, 99, 10, 0), "0,0..17,17", "0,217..17,234", "-"},
        {"empty range", 17, 234, true, Info(5, 5, 0, 5), "0,0..17,17", "0,217..17,234", "-"},
        {"no width", 0, 234, true, Info(0, 99, 10, 0), "-", "-", "-"},
    };
    // Every case is computed vertically, then again as a horizontal bar with width and height
    // swapped. Flip transposes the vertical parts, so the two orientations must agree exactly.
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        const TovScrollBarParts V = CalcScrollBarParts(true, C.W, C.H, 17, C.Enabled, C.Info);
        EXPECT_EQ(Str(V.Up), C.Up);
        EXPECT_EQ(Str(V.Down), C.Down);
        EXPECT_EQ(Str(V.Thumb), C.Thumb);
        // The horizontal bar is the same bar on its side.
        const TovScrollBarParts H = CalcScrollBarParts(false, C.H, C.W, 17, C.Enabled, C.Info);
        auto Flip = [](const TRect& R) { return TRect(R.Top, R.Left, R.Bottom, R.Right); };
        EXPECT_EQ(Str(H.Up), Str(Flip(V.Up)));
        EXPECT_EQ(Str(H.Down), Str(Flip(V.Down)));
        EXPECT_EQ(Str(H.Thumb), Str(Flip(V.Thumb)));
    }
}

// A borderless form in a custom look with a recording style that fills what it draws.
class StyledBars : public testing::Test {
protected:
    // Input state is reset so that no button or capture left by an earlier test leaks in. The
    // borderless form at a designed position gives known client coordinates for the mouse helpers.
    StyledBars() {
        win::ResetInputState();
        Look->Fill = vcl::clRed;
        Form->SetBorderStyle(vcl::bsNone);
        Form->SetPosition(vcl::poDesigned);
        Form->SetBounds(100, 100, 300, 300);
        Form->Show();
        Pump();
    }
    // The pump after Free lets the destruction messages run before input is reset again.
    ~StyledBars() override {
        Form->Free();
        Pump();
        win::ResetInputState();
    }

    // Converts the client point to the screen, queues a left-button event of the given kind, and
    // pumps, so the hooks have reacted before the caller checks states.
    void Mouse(win::TInputEvent::TKind AKind, win::HWND Wnd, int X, int Y) {
        win::POINT P{X, Y};
        win::ClientToScreen(Wnd, &P);
        win::TInputEvent E;
        E.Kind = AKind;
        E.Point = P;
        E.Button = win::VK_LBUTTON;
        win::QueueInput(E);
        Pump();
    }
    void MoveTo(win::HWND Wnd, int X, int Y) { Mouse(win::TInputEvent::TKind::MouseMove, Wnd, X, Y); }
    // Moving first lets hot tracking see the pointer over the part before the button goes down, as
    // a real press would.
    void Press(win::HWND Wnd, int X, int Y) {
        MoveTo(Wnd, X, Y);
        Mouse(win::TInputEvent::TKind::MouseDown, Wnd, X, Y);
    }
    void Release(win::HWND Wnd, int X, int Y) { Mouse(win::TInputEvent::TKind::MouseUp, Wnd, X, Y); }

    // Elements drawn since the last call.
    std::vector<drawtest::TRecordingStyle::TCall> Drawn() {
        // The moved-from vector is cleared explicitly, so the next paint records into an empty
        // log.
        auto Calls = std::move(Look->Calls);
        Look->Calls.clear();
        return Calls;
    }

    // The fake clock drives the repeat and leave timers, which tests advance with Clock.Advance.
    pumpsupport::TFakeClock Clock;
    // Members initialise in declaration order, so the custom look is already in force when the
    // form is created on the next line.
    TLookScope Look{TLook::Custom};
    vcl::TForm* Form = rtl::Create<vcl::TForm>(nullptr);
};

class StyledScrollBar : public StyledBars {
protected:
    // A vertical bar of 17 × 234 with range 0..99 and page 10. This matches the "thumb by the page
    // at the start" geometry case, so its thumb is 17..35.
    StyledScrollBar() {
        Bar->SetKind(vcl::sbVertical);
        Bar->SetParent(Form);
        Bar->SetBounds(20, 30, 17, 234);
        Bar->SetParams(0, 0, 99);
        Bar->SetPageSize(10);
        Pump();
    }
    // dynamic_cast yields null when the bound hook is not the pack's scroll-bar hook, and the
    // tests assert on that first.
    TovScrollBarStyleHook* Hook() const {
        return dynamic_cast<TovScrollBarStyleHook*>(vcl::TCustomStyleEngine::GetHook(Bar));
    }
    // Null while there is no hook, no scroll window, or no allocated handle, so tests can ASSERT
    // before using it.
    win::HWND Overlay() const {
        TovScrollBarStyleHook* H = Hook();
        return H && H->GetScrollWindow() && H->GetScrollWindow()->HandleAllocated()
                   ? H->GetScrollWindow()->GetHandle()
                   : nullptr;
    }
    // Maps the overlay's screen top-left into the form's client space and keeps its size. After
    // reparenting, the panel sits at the form's origin, so the coordinates still match.
    TRect OverlayRect() const {
        win::RECT R;
        win::GetWindowRect(Overlay(), &R);
        win::POINT P{R.left, R.top};
        win::ScreenToClient(Form->GetHandle(), &P);
        return TRect(P.x, P.y, P.x + (R.right - R.left), P.y + (R.bottom - R.top));
    }
    TovScrollBar* Bar = rtl::Create<TovScrollBar>(Form);
};

TEST_F(StyledScrollBar, ControlDropsFrameAndTabStop) {
    EXPECT_FALSE(Bar->GetControlStyle().Contains(vcl::csFramed));
    EXPECT_FALSE(Bar->GetTabStop());
    EXPECT_FALSE(Bar->GetCtl3D());
}

// HTTRANSPARENT from the overlay's hit test is what lets mouse input fall through to the real bar
// underneath.
TEST_F(StyledScrollBar, OverlayLiesOverTheBarFollowsItAndComesBack) {
    ASSERT_NE(Hook(), nullptr) << "the unit binds the pack's hook";
    ASSERT_NE(Overlay(), nullptr) << "made at the bar's first frame paint";
    EXPECT_EQ(win::GetParent(Overlay()), Form->GetHandle());
    EXPECT_EQ(Str(OverlayRect()), "20,30..37,264");
    EXPECT_TRUE(win::IsWindowVisible(Overlay()));
    EXPECT_EQ(win::SendMessage(Overlay(), win::WM_NCHITTEST, 0, 0), win::HTTRANSPARENT);

    Bar->SetBounds(50, 40, 17, 100);
    Pump();
    EXPECT_EQ(Str(OverlayRect()), "50,40..67,140");

    Bar->SetVisible(false);
    Pump();
    EXPECT_FALSE(win::IsWindowVisible(Overlay()));
    Bar->SetVisible(true);
    Pump();
    EXPECT_TRUE(win::IsWindowVisible(Overlay()));

    // The overlay lives in the bar's parent window: a parent remade takes it along.
    auto* Panel = rtl::Create<vcl::TWinControl>(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 300, 300);
    Bar->SetParent(Panel);
    Pump();
    // Recreating the panel destroys its window and every child window in it, so the hook must make
    // a fresh overlay under the new handle.
    Panel->RecreateWnd();
    Pump();
    ASSERT_NE(Overlay(), nullptr) << "the parent's new window gets a new overlay";
    EXPECT_EQ(win::GetParent(Overlay()), Panel->GetHandle());
    EXPECT_EQ(Str(OverlayRect()), "50,40..67,140");
}

// CM_SEPAINT paints into the DC passed in wParam. The recording lists the track, thumb, up arrow
// and down arrow in that order, with the geometry of the fixture bar.
TEST_F(StyledScrollBar, PaintsTrackThumbAndButtonsIntoAGivenDC) {
    ASSERT_NE(Hook(), nullptr);
    drawtest::TPixels Pixels(17, 234);
    // Discards anything recorded earlier, so only this paint is compared.
    Drawn();
    win::SendMessage(Bar->GetHandle(), win::CM_SEPAINT, win::WPARAM(Pixels.DC()), 0);
    std::vector<std::string> Got;
    for (const auto& C : Drawn())
        Got.push_back(std::to_string(C.Details.Part) + "/" + std::to_string(C.Details.State) + " " + Str(C.Rect));
    auto Expect = [](vcl::TThemedScrollBar E, const TRect& R) {
        const vcl::TThemedElementDetails D = vcl::GetElementDetails(E);
        return std::to_string(D.Part) + "/" + std::to_string(D.State) + " " + Str(R);
    };
    EXPECT_EQ(Got, (std::vector<std::string>{Expect(vcl::tsUpperTrackVertNormal, TRect(0, 17, 17, 217)),
                                             Expect(vcl::tsThumbBtnVertNormal, TRect(0, 17, 17, 35)),
                                             Expect(vcl::tsArrowBtnUpNormal, TRect(0, 0, 17, 17)),
                                             Expect(vcl::tsArrowBtnDownNormal, TRect(0, 217, 17, 234))}));
    // The non-client paint is answered with SE_RESULT.
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), win::CM_SENCPAINT, 0, 0), win::SE_RESULT);

    // Disabled, the bar draws no thumb and its arrows switch to disabled, while the track keeps
    // its normal state.
    Bar->SetEnabled(false);
    Pump();
    Drawn();
    win::SendMessage(Bar->GetHandle(), win::CM_SEPAINT, win::WPARAM(Pixels.DC()), 0);
    Got.clear();
    for (const auto& C : Drawn())
        Got.push_back(std::to_string(C.Details.Part) + "/" + std::to_string(C.Details.State) + " " + Str(C.Rect));
    EXPECT_EQ(Got, (std::vector<std::string>{Expect(vcl::tsUpperTrackVertNormal, TRect(0, 17, 17, 217)),
                                             Expect(vcl::tsArrowBtnUpDisabled, TRect(0, 0, 17, 17)),
                                             Expect(vcl::tsArrowBtnDownDisabled, TRect(0, 217, 17, 234))}));
}

// The point (8, 25) lies inside the thumb at 17..35. Dragging to y 150 keeps it pressed. After
// release it is hot only if the dragged thumb now covers y 150, so the expected state is read from
// the hook's own parts.
TEST_F(StyledScrollBar, ThumbGoesHotPressedAndBackWithTheMouse) {
    ASSERT_NE(Hook(), nullptr);
    const win::HWND H = Bar->GetHandle();
    MoveTo(H, 8, 25);
    EXPECT_EQ(Hook()->GetSliderState(), vcl::tsThumbBtnVertHot);
    EXPECT_EQ(Hook()->GetUpState(), vcl::tsArrowBtnUpNormal);

    Mouse(win::TInputEvent::TKind::MouseDown, H, 8, 25);
    EXPECT_EQ(Hook()->GetSliderState(), vcl::tsThumbBtnVertPressed);
    MoveTo(H, 8, 150);
    EXPECT_EQ(Hook()->GetSliderState(), vcl::tsThumbBtnVertPressed) << "held off the thumb";
    EXPECT_GT(Bar->GetPosition(), 0) << "the bar below still drags";
    Release(H, 8, 150);
    const TRect Thumb = Hook()->GetParts().Thumb;
    const bool Over = 150 >= Thumb.Top && 150 < Thumb.Bottom;
    EXPECT_EQ(Hook()->GetSliderState(), Over ? vcl::tsThumbBtnVertHot : vcl::tsThumbBtnVertNormal);

    MoveTo(H, 8, 5);
    EXPECT_EQ(Hook()->GetUpState(), vcl::tsArrowBtnUpHot);
    Mouse(win::TInputEvent::TKind::MouseDown, H, 8, 5);
    EXPECT_EQ(Hook()->GetUpState(), vcl::tsArrowBtnUpPressed);
    // The capture going elsewhere releases the button.
    win::SetCapture(Form->GetHandle());
    Pump();
    EXPECT_EQ(Hook()->GetUpState(), vcl::tsArrowBtnUpNormal);
    // The capture is released so it does not outlast the test.
    win::ReleaseCapture();
    Pump();
}

// y 225 lies in the down button (217..234). WindowFromPoint must find the bar, not the overlay.
// One click moves the position by one line, and the pointer still over the arrow leaves it hot.
TEST_F(StyledScrollBar, AClickOnTheOverlaysArrowScrollsTheBarBelow) {
    ASSERT_NE(Overlay(), nullptr);
    const int Before = Bar->GetPosition();
    win::POINT P{8, 225};
    win::ClientToScreen(Bar->GetHandle(), &P);
    EXPECT_EQ(win::WindowFromPoint(P), Bar->GetHandle()) << "the overlay lets the mouse through";
    Press(Bar->GetHandle(), 8, 225);
    EXPECT_EQ(Hook()->GetDownState(), vcl::tsArrowBtnDownPressed);
    Release(Bar->GetHandle(), 8, 225);
    EXPECT_EQ(Bar->GetPosition(), Before + 1);
    EXPECT_EQ(Hook()->GetDownState(), vcl::tsArrowBtnDownHot);
}

// WM_GESTURENOTIFY is answered with 1, and the bar holds a single configuration with id 0 that
// wants nothing and blocks every gesture.
TEST_F(StyledScrollBar, GesturesAreAllBlocked) {
    EXPECT_EQ(win::SendMessage(Bar->GetHandle(), win::WM_GESTURENOTIFY, 0, 0), 1);
    win::GESTURECONFIG Config[2];
    win::UINT Count = 2;
    ASSERT_TRUE(win::GetGestureConfig(Bar->GetHandle(), 0, 0, &Count, Config, sizeof(win::GESTURECONFIG)));
    ASSERT_EQ(Count, 1u);
    EXPECT_EQ(Config[0].dwID, 0u);
    EXPECT_EQ(Config[0].dwWant, 0u);
    EXPECT_EQ(Config[0].dwBlock, win::GC_ALLGESTURES);
}

class StyledUpDown : public StyledBars {
protected:
    // A vertical up-down of 17 × 21: two 10 px halves with one row between them.
    StyledUpDown() {
        Spin->SetParent(Form);
        Spin->SetBounds(10, 10, 17, 21);
        Pump();
    }
    // Part/state and rectangle of the spin elements the last paint drew.
    // The background step paints the halves too; the last two are what shows.
    std::vector<std::string> Halves() {
        Drawn();
        Spin->Repaint();
        std::vector<std::string> Got;
        for (const auto& C : Drawn())
            if (C.Details.Element == vcl::teSpin)
                Got.push_back(std::to_string(C.Details.Part) + "/" + std::to_string(C.Details.State) + " " +
                              Str(C.Rect));
        // Earlier spin calls come from the background step, so only the final two, the visible
        // halves, are kept.
        if (Got.size() > 2)
            Got.erase(Got.begin(), Got.end() - 2);
        return Got;
    }
    static std::string Expect(vcl::TThemedSpin E, const TRect& R) {
        const vcl::TThemedElementDetails D = vcl::GetElementDetails(E);
        return std::to_string(D.Part) + "/" + std::to_string(D.State) + " " + Str(R);
    }
    TovUpDown* Spin = rtl::Create<TovUpDown>(Form);
};

// Vertically, up is 0..10 and down is 11..21, leaving row 10 undrawn. Horizontally, down is on the
// left and up on the right, so each arrow points away from the middle.
TEST_F(StyledUpDown, HalvesLeaveTheMiddleRowAndHorizontalPointsOutward) {
    EXPECT_EQ(Halves(), (std::vector<std::string>{Expect(vcl::tsUpNormal, TRect(0, 0, 17, 10)),
                                                  Expect(vcl::tsDownNormal, TRect(0, 11, 17, 21))}));
    Spin->SetOrientation(vcl::udHorizontal);
    Spin->SetBounds(10, 10, 21, 17);
    Pump();
    EXPECT_EQ(Halves(), (std::vector<std::string>{Expect(vcl::tsDownHorzNormal, TRect(0, 0, 10, 17)),
                                                  Expect(vcl::tsUpHorzNormal, TRect(11, 0, 21, 17))}));
}

// Mouse-down over the upper half steps once at once. The first repeat comes after 500 ms and each
// later one after 50 ms, one step each. Release leaves the half hot, because the pointer is still
// on it.
TEST_F(StyledUpDown, PressSteppingAndHotHalves) {
    const win::HWND H = Spin->GetHandle();
    MoveTo(H, 8, 3);
    EXPECT_EQ(Halves(), (std::vector<std::string>{Expect(vcl::tsUpHot, TRect(0, 0, 17, 10)),
                                                  Expect(vcl::tsDownNormal, TRect(0, 11, 17, 21))}))
        << "entering over a half shows it hot";
    const int Before = Spin->GetPosition();
    Mouse(win::TInputEvent::TKind::MouseDown, H, 8, 3);
    EXPECT_EQ(Spin->GetPosition(), Before + 1);
    EXPECT_EQ(Halves(), (std::vector<std::string>{Expect(vcl::tsUpPressed, TRect(0, 0, 17, 10)),
                                                  Expect(vcl::tsDownNormal, TRect(0, 11, 17, 21))}));
    for (int Step : {2, 3, 4}) {
        Clock.Advance(Step == 2 ? 500 : 50);
        Pump();
        EXPECT_EQ(Spin->GetPosition(), Before + Step) << "the control keeps its own repeat";
    }
    Release(H, 8, 3);
    EXPECT_EQ(Halves(), (std::vector<std::string>{Expect(vcl::tsUpHot, TRect(0, 0, 17, 10)),
                                                  Expect(vcl::tsDownNormal, TRect(0, 11, 17, 21))}));
}

// Exposes the protected ChangeScale so the test can call it directly.
class TScalableStatusBar : public TovStatusBar {
    RTL_CLASS(TScalableStatusBar, TovStatusBar)
public:
    explicit TScalableStatusBar(rtl::TComponent* AOwner) : TovStatusBar(AOwner) {}
    using TovStatusBar::ChangeScale;
};
RTL_DESCRIBE(TScalableStatusBar, B) {}

class StyledStatusBar : public StyledBars {
protected:
    // Two panels, 100 and 200 px wide, give the scaling and pane checks known widths.
    StyledStatusBar() {
        Status->SetParent(Form);
        Status->GetPanels()->Add()->SetWidth(100);
        Status->GetPanels()->Add()->SetWidth(200);
        Pump();
    }
    // Status elements of one paint, with their rectangles.
    std::vector<std::string> Painted() {
        // Records only status elements, with their part and rectangle but no state.
        Drawn();
        Status->Repaint();
        std::vector<std::string> Got;
        for (const auto& C : Drawn())
            if (C.Details.Element == vcl::teStatus)
                Got.push_back(std::to_string(C.Details.Part) + " " + Str(C.Rect));
        return Got;
    }
    static std::string Expect(vcl::TThemedStatus E, const TRect& R) {
        return std::to_string(vcl::GetElementDetails(E).Part) + " " + Str(R);
    }
    TScalableStatusBar* Status = rtl::Create<TScalableStatusBar>(Form);
};

// Scaling from 96 to 144 is a factor of 1.5, so 100 becomes 150 and 200 becomes 300. Any second
// scaling would show as larger widths. UseSystemFont is turned on before the call.
TEST_F(StyledStatusBar, ScalingWidensPanelsOnceAndTakesTheHintFont) {
    EXPECT_FALSE(Status->GetUseSystemFont());
    Status->SetUseSystemFont(true);
    Status->ChangeScale(144, 96, true);
    EXPECT_EQ(Status->GetPanels()->GetItem(0)->GetWidth(), 150);
    EXPECT_EQ(Status->GetPanels()->GetItem(1)->GetWidth(), 300);
    EXPECT_EQ(Status->GetFont()->GetHeight(), -17);
}

// The root fills the client and the gripper is 17 × 17 in the bottom-right corner. The last pane
// is expected to reach 5 px past the client width, whatever SB_GETRECT reports for its right side.
TEST_F(StyledStatusBar, PanesReachPastTheLastPartAndTheGripperNeedsARestoredForm) {
    const int W = Status->GetClientWidth();
    const int H = Status->GetClientHeight();
    const std::string Root = Expect(vcl::tsStatusRoot, TRect(0, 0, W, H));
    const std::string Grip = Expect(vcl::tsGripper, TRect(W - 17, H - 17, W, H));
    win::RECT P0;
    win::RECT P1;
    win::SendMessage(Status->GetHandle(), vcl::SB_GETRECT, 0, win::LPARAM(&P0));
    win::SendMessage(Status->GetHandle(), vcl::SB_GETRECT, 1, win::LPARAM(&P1));
    const std::string Pane0 = Expect(vcl::tsPane, TRect(P0.left, P0.top, P0.right, P0.bottom));
    const std::string Pane1 = Expect(vcl::tsPane, TRect(P1.left, P1.top, W + 5, P1.bottom));
    EXPECT_EQ(Painted(), (std::vector<std::string>{Root, Pane0, Pane1, Grip}));

    Status->SetSizeGrip(false);
    Pump();
    EXPECT_EQ(Painted(), (std::vector<std::string>{Root, Pane0, Pane1}));
    Status->SetSizeGrip(true);
    Form->SetWindowState(vcl::wsMaximized);
    Pump();
    // After maximising, only part numbers are compared, since rectangles may change with the new
    // size. Any gripper part fails the check.
    for (const std::string& E : Painted())
        EXPECT_NE(E.substr(0, E.find(' ')), Grip.substr(0, Grip.find(' '))) << "no gripper when maximized";
}

// Only the owner-draw panel reaches the handler, with the canvas bound to the paint DC while it
// runs. Afterwards the canvas must be unbound and unlocked, and that must hold even when the
// handler throws.
TEST_F(StyledStatusBar, OwnerDrawnPanelsDrawOnThePaintDCThroughTheBarsCanvas) {
    Status->GetPanels()->GetItem(0)->SetText("ready"); // drawn as text, not by the handler
    Status->GetPanels()->GetItem(1)->SetStyle(vcl::psOwnerDraw);
    struct TLog {
        std::vector<std::string> Calls;
        bool Throw = false;
        void Draw(vcl::TCustomStatusBar* ABar, vcl::TStatusPanel* APanel, const TRect& R) {
            Calls.push_back(std::to_string(APanel->GetIndex()) + (ABar->GetCanvas()->HandleAllocated() ? " bound" : "") +
                            " " + Str(R));
            if (Throw)
                throw std::runtime_error("panel failed");
        }
    } Log;
    Status->OnDrawPanel = rtl::MakeEvent<&TLog::Draw>(&Log);
    Status->Repaint();
    win::RECT P1;
    win::SendMessage(Status->GetHandle(), vcl::SB_GETRECT, 1, win::LPARAM(&P1));
    EXPECT_EQ(Log.Calls, (std::vector<std::string>{"1 bound " + Str(TRect(P1.left, P1.top, P1.right, P1.bottom))}));
    EXPECT_FALSE(Status->GetCanvas()->HandleAllocated()) << "unbound after the paint";
    EXPECT_EQ(Status->GetCanvas()->GetLockCount(), 0);

    Log.Throw = true;
    EXPECT_THROW(Status->Repaint(), std::runtime_error);
    EXPECT_FALSE(Status->GetCanvas()->HandleAllocated()) << "unbound also when the handler fails";
    EXPECT_EQ(Status->GetCanvas()->GetLockCount(), 0);
    // Log is a local, so the handler is cleared before Log goes out of scope and before any later
    // paint could call it.
    Status->OnDrawPanel = {};
    Pump();
}

// --- Tool bar

class StyledToolBar : public StyledBars {
protected:
    // Four buttons of the styles button, check, drop-down and separator, at indexes 0 to 3. Only
    // the drop-down at index 2 gets the menu, whose popup runs Popped.
    StyledToolBar() {
        Tools->SetParent(Form);
        for (vcl::TToolButtonStyle S : {vcl::tbsButton, vcl::tbsCheck, vcl::tbsDropDown, vcl::tbsSeparator}) {
            auto* B = rtl::Create<vcl::TToolButton>(Form);
            B->SetStyle(S);
            B->SetParent(Tools);
        }
        Tools->GetButton(2)->SetDropdownMenu(Menu);
        Menu->OnPopup = rtl::MakeEvent<&StyledToolBar::Popped>(this);
        Pump();
    }
    // The menu has no owner, so the fixture frees it itself.
    ~StyledToolBar() override { Menu->Free(); }

    TovToolBarStyleHook* Hook() const {
        return dynamic_cast<TovToolBarStyleHook*>(vcl::TCustomStyleEngine::GetHook(Tools));
    }
    TRect ItemRect(int AIndex) const {
        win::RECT R{};
        win::SendMessage(Tools->GetHandle(), vcl::TB_GETITEMRECT, win::WPARAM(AIndex), win::LPARAM(&R));
        return TRect(R.left, R.top, R.right, R.bottom);
    }
    // TBIF_BYINDEX makes wParam a button index rather than a command id, and only the style and
    // state fields are applied.
    void SetButton(int AIndex, win::BYTE AStyle, win::BYTE AState) {
        vcl::TBBUTTONINFO Info;
        Info.dwMask = vcl::TBIF_BYINDEX | vcl::TBIF_STYLE | vcl::TBIF_STATE;
        Info.fsStyle = AStyle;
        Info.fsState = AState;
        win::SendMessage(Tools->GetHandle(), vcl::TB_SETBUTTONINFO, win::WPARAM(AIndex), win::LPARAM(&Info));
    }
    // Tool-bar elements of one paint inside ARect, as "part/state rect".
    std::vector<std::string> PaintedIn(const TRect& ARect) {
        Drawn();
        Tools->Repaint();
        return ElementsIn(Drawn(), ARect);
    }
    // Keeps tool-bar elements whose rectangle lies within ARect, with one pixel of slack on the
    // left. This lets a paint of the whole bar be narrowed to a single button.
    static std::vector<std::string> ElementsIn(const std::vector<drawtest::TRecordingStyle::TCall>& ACalls,
                                               const TRect& ARect) {
        std::vector<std::string> Got;
        for (const auto& C : ACalls)
            if (C.Details.Element == vcl::teToolBar && C.Rect.Left >= ARect.Left - 1 && C.Rect.Right <= ARect.Right &&
                C.Rect.Top >= ARect.Top && C.Rect.Bottom <= ARect.Bottom)
                Got.push_back(Element(C.Details, C.Rect));
        return Got;
    }
    static std::string Element(const vcl::TThemedElementDetails& D, const TRect& R) {
        return std::to_string(D.Part) + "/" + std::to_string(D.State) + " " + Str(R);
    }
    static std::string Expect(vcl::TThemedToolBar E, const TRect& R) { return Element(vcl::GetElementDetails(E), R); }

    // Runs the test's callback while the menu is up, then closes the menu so that DropDown
    // returns.
    void Popped(rtl::TObject*) {
        if (OnMenu)
            OnMenu();
        Menu->CloseMenu();
    }
    // Runs the drop-down of button AIndex as a press on its arrow does.
    void DropDown(int AIndex) {
        vcl::NMTOOLBAR N;
        N.hdr.hwndFrom = Tools->GetHandle();
        N.hdr.code = vcl::TBN_DROPDOWN;
        N.iItem = AIndex;
        win::SendMessage(Form->GetHandle(), win::WM_NOTIFY, 0, win::LPARAM(&N));
    }

    TovToolBar* Tools = rtl::Create<TovToolBar>(Form);
    vcl::TPopupMenu* Menu = rtl::Create<vcl::TPopupMenu>(nullptr);
    std::function<void()> OnMenu;
};

// Main and Arrow are the expected face and arrow elements, where -1 means that part is not drawn.
// ArrowShift moves the expected arrow rectangle sideways, which is -1 in the gradient case. With
// an arrow, the face ends ToolBarDropDownWidth before the right edge.
TEST_F(StyledToolBar, ButtonsPickTheirElementByStyleStateHotAndOpenArrow) {
    using namespace vcl;
    enum THot { NoHot, Over, SetThenOutside };
    struct TCase {
        const char* Name;
        win::BYTE Style;
        win::BYTE State;
        bool Gradient;
        THot Hot;
        bool ArrowOpen;
        int Main;  // element of the face (or the whole button), -1: no face
        int Arrow; // element of the arrow part, -1: no arrow part
        int ArrowShift;
    };
    const win::BYTE En = TBSTATE_ENABLED;
    const TCase Cases[] = {
        {"whole drop-down, disabled", BTNS_WHOLEDROPDOWN, 0, false, NoHot, false, ttbDropDownButtonDisabled, -1, 0},
        {"whole drop-down, checked, hot", BTNS_WHOLEDROPDOWN, win::BYTE(En | TBSTATE_CHECKED), false, Over, false,
         ttbDropDownButtonCheckedHot, -1, 0},
        {"check, checked", BTNS_CHECK, win::BYTE(En | TBSTATE_CHECKED), false, NoHot, false, ttbButtonChecked, -1, 0},
        {"flat button, hot index but mouse outside", BTNS_BUTTON, En, false, SetThenOutside, false, -1, -1, 0},
        {"split, pressed, arrow menu open", BTNS_DROPDOWN, win::BYTE(En | TBSTATE_PRESSED), false, NoHot, true,
         ttbButtonHot, ttbSplitButtonDropDownPressed, 0},
        {"flat split, idle", BTNS_DROPDOWN, En, false, NoHot, false, -1, ttbDropDownButtonGlyphNormal, 0},
        {"gradient split, disabled", BTNS_DROPDOWN, 0, true, NoHot, false, -1, ttbDropDownButtonGlyphNormal, -1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Tools->SetDrawingStyle(C.Gradient ? TTBDrawingStyle::dsGradient : TTBDrawingStyle::dsNormal);
        Pump();
        SetButton(2, C.Style, C.State);
        Pump();
        const TRect R = ItemRect(2);
        // Parking the pointer on the form first clears any hot button left from the previous case.
        MoveTo(Form->GetHandle(), 280, 280);
        if (C.Hot != NoHot)
            MoveTo(Tools->GetHandle(), (R.Left + R.Right) / 2 - 4, (R.Top + R.Bottom) / 2);
        if (C.Hot == SetThenOutside) {
            ASSERT_EQ(Hook()->GetHotButtonIndex(), 2);
            MoveTo(Form->GetHandle(), 280, 280); // the leave timer has not run: the index stays
            ASSERT_EQ(Hook()->GetHotButtonIndex(), 2);
        }
        std::vector<std::string> Expected;
        const TRect Main(R.Left, R.Top, C.Arrow >= 0 ? R.Right - ToolBarDropDownWidth : R.Right, R.Bottom);
        if (C.Main >= 0)
            Expected.push_back(Expect(TThemedToolBar(C.Main), Main));
        if (C.Arrow >= 0)
            Expected.push_back(Expect(TThemedToolBar(C.Arrow), TRect(Main.Right + C.ArrowShift, R.Top,
                                                                     R.Right + C.ArrowShift, R.Bottom)));
        std::vector<std::string> Got;
        // The -2 sentinel differs from the hook's -1 for "none", so an unrun callback is seen.
        int ArrowIndex = -2, HotIndex = -2;
        if (C.ArrowOpen) {
            // Captured while the menu is open, the arrow index must be the button and the hot
            // index cleared. The paint at that moment yields the pressed-arrow elements.
            OnMenu = [&] {
                ArrowIndex = Hook()->GetArrowDownButtonIndex();
                HotIndex = Hook()->GetHotButtonIndex();
                Got = PaintedIn(R);
            };
            DropDown(2);
            OnMenu = nullptr;
            EXPECT_EQ(ArrowIndex, 2) << "the open arrow's button while the menu runs";
            EXPECT_EQ(HotIndex, -1);
            EXPECT_EQ(Hook()->GetArrowDownButtonIndex(), -1) << "and none after it";
        } else {
            Got = PaintedIn(R);
        }
        EXPECT_EQ(Got, Expected);
    }
}

// A subclassed window procedure narrows the bar's TB_GETITEMDROPDOWNRECT answer to 13 px, or fails
// it. A failed query must fall back to 15 px. The bar is made non-flat so the face draws as a
// normal button.
TEST_F(StyledToolBar, ArrowPartIsAsWideAsTheBarAnswersOrFifteen) {
    // A bar window that answers a narrower arrow part, and one that cannot answer at all.
    struct TNarrowArrows {
        vcl::TWndMethod Old;
        bool Fail = false;
        void WndProc(vcl::TMessage& M) {
            if (M.Msg == vcl::TB_GETITEMDROPDOWNRECT && M.LParam) {
                if (Fail) {
                    M.Result = win::FALSE;
                    return;
                }
                // The old procedure fills the rectangle first; only its left edge is then moved to
                // 13 px before the right.
                Old(M);
                auto* R = reinterpret_cast<win::RECT*>(M.LParam);
                R->left = R->right - 13;
                return;
            }
            Old(M);
        }
    } Narrow{Tools->GetWindowProc()};
    Tools->SetWindowProc(rtl::MakeEvent<&TNarrowArrows::WndProc>(&Narrow));
    Tools->SetFlat(false);
    Pump();
    const TRect R = ItemRect(2);
    for (const bool Fail : {false, true}) {
        SCOPED_TRACE(Fail ? "fails" : "answers 13");
        Narrow.Fail = Fail;
        const int Width = Fail ? 15 : 13;
        EXPECT_EQ(PaintedIn(R),
                  (std::vector<std::string>{Expect(vcl::ttbButtonNormal, TRect(R.Left, R.Top, R.Right - Width, R.Bottom)),
                                            Expect(vcl::ttbSplitButtonDropDownNormal,
                                                   TRect(R.Right - Width, R.Top, R.Right, R.Bottom))}));
    }
    // The saved procedure is put back, since Narrow is a local.
    Tools->SetWindowProc(Narrow.Old);
}

TEST_F(StyledToolBar, HotIndexFollowsTheMouseOverEnabledButtonsAndClearsOnLeave) {
    const TRect B0 = ItemRect(0);
    const TRect B1 = ItemRect(1);
    MoveTo(Tools->GetHandle(), B0.Left + 3, B0.Top + 3);
    EXPECT_EQ(Hook()->GetHotButtonIndex(), 0);
    // lParam 0 disables button 1, so hovering it must not make it hot.
    win::SendMessage(Tools->GetHandle(), vcl::TB_ENABLEBUTTON, 1, 0);
    MoveTo(Tools->GetHandle(), B1.Left + 3, B1.Top + 3);
    EXPECT_EQ(Hook()->GetHotButtonIndex(), -1) << "a disabled button is never hot";
    MoveTo(Tools->GetHandle(), B0.Left + 3, B0.Top + 3);
    // Leaving sets no index by itself. Advancing 150 ms lets the leave timer run and clear it.
    MoveTo(Form->GetHandle(), 280, 280);
    Clock.Advance(150);
    Pump();
    EXPECT_EQ(Hook()->GetHotButtonIndex(), -1) << "leaving the control clears it";
}

// On a non-wrapable bar a wrapped separator draws no separator element. It draws an etched line
// across the bar instead: shadow at mid-height minus one, and highlight on the row below, checked
// 3 px from the bar's right end.
TEST_F(StyledToolBar, WrappedSeparatorOfANonWrapableBarIsAnEtchedLineAcrossTheBar) {
    Tools->SetWrapable(false);
    Tools->GetButton(3)->SetWrap(true);
    Pump();
    const TRect S = ItemRect(3);
    const int Y = (S.Top + S.Bottom) / 2 - 1;
    Drawn();
    Tools->Repaint();
    for (const std::string& E : ElementsIn(Drawn(), S))
        EXPECT_NE(E.substr(0, E.find(' ')), Expect(vcl::ttbSeparatorNormal, S).substr(0, E.find(' ')))
            << "no separator element";
    auto Shot = headlesssupport::GrabWindowBitmap(Form->GetHandle());
    win::POINT P{Tools->GetClientWidth() - 3, Y};
    win::ClientToScreen(Tools->GetHandle(), &P);
    win::ScreenToClient(Form->GetHandle(), &P);
    auto Pixel = [&](int X, int AY) { return static_cast<uint32_t*>(Shot->ScanLine(AY))[X] & 0xFFFFFF; };
    EXPECT_EQ(Pixel(P.x, P.y), drawtest::Opaque(vcl::TColor(0x00AA00 | (vcl::clBtnShadow & 0xFF))) & 0xFFFFFF);
    EXPECT_EQ(Pixel(P.x, P.y + 1), drawtest::Opaque(vcl::TColor(0x00AA00 | (vcl::clBtnHighlight & 0xFF))) & 0xFFFFFF);
}

// A menu callback frees the bar while its drop-down runs. DropDown and the pump after it must
// return normally. Tools is nulled so the test sees that the callback ran.
TEST_F(StyledToolBar, AMenuItemFreeingTheBarEndsTheDropDownCleanly) {
    OnMenu = [&] {
        Tools->Free();
        Tools = nullptr;
    };
    DropDown(2);
    OnMenu = nullptr;
    Pump();
    EXPECT_EQ(Tools, nullptr);
}

// A 3 px border plus top and bottom edges must lie in the non-client area. The client's corner
// pixels are not face-coloured, while the pixel just left of the client is, showing that the
// border is filled.
TEST_F(StyledToolBar, BorderAndEdgesStayOutsideTheClient) {
    Tools->SetBorderWidth(3);
    Tools->SetEdgeBorders(vcl::TEdgeBorders{vcl::ebTop, vcl::ebBottom});
    Tools->SetAlign(vcl::alNone);
    Tools->SetBounds(10, 10, 200, 40);
    Pump();
    // RDW_FRAME repaints the non-client border too, and RDW_UPDATENOW paints before the
    // screenshot.
    win::RedrawWindow(Tools->GetHandle(), nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_FRAME | win::RDW_UPDATENOW);
    Pump();
    auto Shot = headlesssupport::GrabWindowBitmap(Form->GetHandle());
    auto Pixel = [&](int X, int Y) { return static_cast<uint32_t*>(Shot->ScanLine(Y))[X] & 0xFFFFFF; };
    const uint32_t Face = drawtest::Opaque(vcl::TColor(0x00AA00 | (vcl::clBtnFace & 0xFF))) & 0xFFFFFF;
    win::POINT Origin{0, 0};
    win::ClientToScreen(Tools->GetHandle(), &Origin);
    win::ScreenToClient(Form->GetHandle(), &Origin);
    const int W = Tools->GetClientWidth(), H = Tools->GetClientHeight();
    ASSERT_GT(Origin.x, 10) << "the border lies outside the client";
    for (const auto& P : {std::pair{0, 0}, std::pair{W - 1, 0}, std::pair{0, H - 1}, std::pair{W - 1, H - 1}})
        EXPECT_NE(Pixel(Origin.x + P.first, Origin.y + P.second), Face) << P.first << "," << P.second;
    EXPECT_EQ(Pixel(Origin.x - 1, Origin.y + H / 2), Face) << "the border is filled";
}

// --- Cool bar

class StyledCoolBar : public StyledBars {
protected:
    // One 16 × 16 image in the list. Two bands each host an edit. Only the first has text and
    // image 0, so each band's header layout can be checked.
    StyledCoolBar() {
        Images->SetWidth(16);
        Images->SetHeight(16);
        vcl::TBitmap Glyph;
        Glyph.SetPixelFormat(vcl::pf32bit);
        Glyph.SetSize(16, 16);
        Images->Add(&Glyph, nullptr);
        Cool->SetParent(Form);
        Cool->SetImages(Images);
        for (int I = 0; I < 2; ++I) {
            auto* Child = rtl::Create<vcl::TEdit>(Form);
            Child->SetParent(Cool);
            vcl::TCoolBand* Band = Cool->GetBands()->Add();
            Band->SetControl(Child);
            Band->SetText(I == 0 ? "Tools" : "");
            Band->SetImageIndex(I == 0 ? 0 : -1);
        }
        Pump();
    }
    // The image list has no owner, so the fixture frees it.
    ~StyledCoolBar() override { Images->Free(); }
    // Band rectangle grown by one pixel on each side and clamped to the client. The band's borders
    // are written to ABorders for the caller.
    TRect BandRect(int AIndex, win::RECT* ABorders) const {
        win::RECT R{};
        win::SendMessage(Cool->GetHandle(), vcl::RB_GETRECT, win::WPARAM(AIndex), win::LPARAM(&R));
        win::SendMessage(Cool->GetHandle(), vcl::RB_GETBANDBORDERS, win::WPARAM(AIndex), win::LPARAM(ABorders));
        const TRect C = Cool->GetClientRect();
        return TRect(std::max<int>(R.left - 1, 0), std::max<int>(R.top - 1, 0), std::min<int>(R.right + 1, C.Right),
                     std::min<int>(R.bottom + 1, C.Bottom));
    }

    vcl::TImageList* Images = rtl::Create<vcl::TImageList>(nullptr);
    TovCoolBar* Cool = rtl::Create<TovCoolBar>(Form);
};

TEST_F(StyledCoolBar, ControlDropsItsFramesAndBandBorders) {
    EXPECT_TRUE(Cool->GetEdgeBorders().Empty());
    EXPECT_EQ(Cool->GetEdgeInner(), vcl::esNone);
    EXPECT_EQ(Cool->GetEdgeOuter(), vcl::esNone);
    EXPECT_EQ(Cool->GetBandBorderStyle(), vcl::bsNone);
}

// Each gripper is 4 px wide at left + 2, inset 2 px top and bottom. The image starts at left + 10,
// centred vertically. Text colour must appear after left + 10 + 16 + 3 = left + 29 and before the
// header's end, and never before it.
TEST_F(StyledCoolBar, HorizontalBandsPutGripperImageAndTextInTheirHeader) {
    win::RECT Borders{};
    const TRect R = BandRect(0, &Borders);
    Drawn();
    Cool->Repaint();
    std::vector<std::string> Grippers;
    for (const auto& C : Drawn())
        if (C.Details.Element == vcl::teRebar)
            Grippers.push_back(std::to_string(C.Details.Part) + " " + Str(C.Rect));
    const auto Gripper = [](const TRect& B) {
        return std::to_string(vcl::GetElementDetails(vcl::trGripper).Part) + " " +
               Str(TRect(B.Left + 2, B.Top + 2, B.Left + 6, B.Bottom - 2));
    };
    win::RECT Borders1{};
    const TRect R1 = BandRect(1, &Borders1);
    EXPECT_EQ(Grippers, (std::vector<std::string>{Gripper(R), Gripper(R1)}));

    // The image sits at the caption's left (left + 10), the text 3 px after it, in the styled
    // button-text colour.
    auto Shot = headlesssupport::GrabWindowBitmap(Form->GetHandle());
    win::POINT O{0, 0};
    win::ClientToScreen(Cool->GetHandle(), &O);
    win::ScreenToClient(Form->GetHandle(), &O);
    auto Pixel = [&](int X, int Y) { return static_cast<uint32_t*>(Shot->ScanLine(O.y + Y))[O.x + X] & 0xFFFFFF; };
    const int ImageTop = R.Top + (R.Height() - 16) / 2;
    EXPECT_EQ(Pixel(R.Left + 10 + 8, ImageTop + 8), 0u) << "the (black) image";
    const uint32_t Text = drawtest::Opaque(vcl::TColor(0x00AA00 | (vcl::clBtnText & 0xFF))) & 0xFFFFFF;
    bool TextFound = false;
    for (int X = R.Left + 10 + 16 + 3; X < R.Left + Borders.left && !TextFound; ++X)
        for (int Y = R.Top; Y < R.Bottom && !TextFound; ++Y)
            TextFound = Pixel(X, Y) == Text;
    EXPECT_TRUE(TextFound) << "text after the image";
    for (int X = R.Left; X < R.Left + 10 + 16 + 3; ++X)
        for (int Y = R.Top; Y < R.Bottom; ++Y)
            ASSERT_NE(Pixel(X, Y), Text) << "no text before the image's end at " << X << "," << Y;
}

// For vertical bands the header lies above the child. The rectangle starts 4 px above the child,
// less the top border, and is then grown by one pixel. The gripper spans its width and is 4 tall,
// or lower by 3 px (rows 3..7) with band borders on.
TEST_F(StyledCoolBar, VerticalBandsStartFromTheirChildAndGripAcrossTheTop) {
    Cool->SetAlign(vcl::alLeft);
    Cool->SetVertical(true);
    Pump();
    for (const bool BandBorders : {false, true}) {
        SCOPED_TRACE(BandBorders ? "band borders" : "no band borders");
        Cool->SetBandBorderStyle(BandBorders ? vcl::bsSingle : vcl::bsNone);
        Pump();
        win::RECT Borders{};
        win::SendMessage(Cool->GetHandle(), vcl::RB_GETBANDBORDERS, 0, win::LPARAM(&Borders));
        TRect R = Cool->GetBands()->GetItem(0)->GetControl()->GetBoundsRect();
        R.Top += 4 - Borders.top;
        const TRect C = Cool->GetClientRect();
        R = TRect(std::max(R.Left - 1, 0), std::max<int>(R.Top - 1, 0), std::min(R.Right + 1, C.Right),
                  std::min(R.Bottom + 1, C.Bottom));
        Drawn();
        Cool->Repaint();
        std::vector<std::string> Grippers;
        for (const auto& Call : Drawn())
            if (Call.Details.Element == vcl::teRebar)
                Grippers.push_back(std::to_string(Call.Details.Part) + " " + Str(Call.Rect));
        ASSERT_FALSE(Grippers.empty());
        EXPECT_EQ(Grippers[0], std::to_string(vcl::GetElementDetails(vcl::trGripperVert).Part) + " " +
                                   Str(BandBorders ? TRect(R.Left, R.Top + 3, R.Right, R.Top + 7)
                                                   : TRect(R.Left, R.Top, R.Right, R.Top + 4)));
    }
}

} // namespace
