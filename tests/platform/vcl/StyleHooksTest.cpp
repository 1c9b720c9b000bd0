// Style hooks: registration, attaching and freeing with the style, dispatch before the control,
// hot tracking, and the style switch's notification and repaint.
#include "support/Pixels.h"
#include "VclTestSupport.h"

#include "platform/vcl/StyleHooks.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Timers.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vcl;
using namespace vcltest;

namespace {

// Private message numbers above WM_USER; each one drives a branch of TRecordingHook::WndProc, and
// THookedBox logs each one, which shows whether the control itself saw it.
constexpr win::UINT WM_ANSWERED = win::WM_USER + 1; // the hook answers 42 and keeps it
constexpr win::UINT WM_SWITCH = win::WM_USER + 2;   // the hook switches the style, then keeps going
constexpr win::UINT WM_REFUSED = win::WM_USER + 3;  // AcceptMessage says no
constexpr win::UINT WM_PASSED = win::WM_USER + 4;   // the hook runs the control first and keeps it

// One log shared by boxes and hooks across the whole test run; the fixture clears it, and tests
// clear it again before the step they check.
std::vector<std::string>& Events() {
    static std::vector<std::string> List;
    return List;
}

// A painted control that notes the messages of interest that reach it.
class THookedBox : public TCustomControl {
    RTL_CLASS(THookedBox, TCustomControl)
public:
    explicit THookedBox(rtl::TComponent* AOwner) : TCustomControl(AOwner) {}
    // Prefixes each log entry; every box in these tests keeps the default "box".
    std::string Tag = "box";
    int Paints = 0;

protected:
    void WndProc(TMessage& Message) override {
        switch (Message.Msg) {
        case WM_ANSWERED:
        case WM_SWITCH:
        case WM_REFUSED:
        case WM_PASSED:
        case win::CM_STYLECHANGED:
            // Logged as "Tag:number" in decimal, the same form the tests build with
            // std::to_string.
            Events().push_back(Tag + ":" + std::to_string(Message.Msg));
            break;
        case win::WM_TIMER:
            // A timer entry carries WParam, the timer id, so a test can look for "box:timer 5".
            Events().push_back(Tag + ":timer " + std::to_string(Message.WParam));
            break;
        default:
            break;
        }
        // The message is always passed on; the logging above only watches.
        inherited::WndProc(Message);
    }
    // A red fill and a counter, so a test can tell whether the control painted or the hook painted
    // in its place.
    void Paint() override {
        ++Paints;
        Canvas()->GetBrush()->SetColor(clRed);
        Canvas()->FillRect(GetClientRect());
    }
};
RTL_DESCRIBE(THookedBox, B) {}

// The child class gets a registration of its own in the fixture, and the grandchild gets none;
// together they test lookup through the class ancestry.
class THookedBoxChild : public THookedBox {
    RTL_CLASS(THookedBoxChild, THookedBox)
public:
    explicit THookedBoxChild(rtl::TComponent* AOwner) : THookedBox(AOwner) {}
};
RTL_DESCRIBE(THookedBoxChild, B) {}

class THookedBoxGrandChild : public THookedBoxChild {
    RTL_CLASS(THookedBoxGrandChild, THookedBoxChild)
public:
    explicit THookedBoxGrandChild(rtl::TComponent* AOwner) : THookedBoxChild(AOwner) {}
};
RTL_DESCRIBE(THookedBoxGrandChild, B) {}

class TRecordingHook : public TMouseTrackControlStyleHook {
    RTL_CLASS(TRecordingHook, TMouseTrackControlStyleHook)
public:
    explicit TRecordingHook(TWinControl* AControl) : TMouseTrackControlStyleHook(AControl) {
        ++Made;
        // With OverridePaint set, the hook's Paint draws the client instead of the control's
        // Paint, as the repaint check in AHookSeesMessagesFirst shows.
        OverridePaint = true;
    }
    ~TRecordingHook() override {
        ++Freed;
        // Records whether the window still exists while the hook is being destroyed; the tests
        // expect true.
        WindowAliveWhenFreed = win::IsWindow(GetHandle());
    }
    // Static counters shared by all instances; the fixture constructor resets them, because they
    // would otherwise carry over from test to test.
    static inline int Made = 0;
    static inline int Freed = 0;
    static inline bool WindowAliveWhenFreed = false;
    // A window outside the control that hot tracking counts as the control's own.
    static inline win::HWND Claimed = nullptr;
    int Paints = 0;
    // Reads the metric through the hook's GetSystemMetrics; a test expects 17 at 96 DPI.
    int ThumbSize() const { return GetSystemMetrics(win::SM_CYVTHUMB); }

protected:
    // Returning false sends WM_REFUSED straight to the control, and the hook's WndProc never sees
    // it.
    bool AcceptMessage(TMessage& Message) override { return Message.Msg != WM_REFUSED; }
    void WndProc(TMessage& Message) override {
        switch (Message.Msg) {
        case WM_ANSWERED:
            Events().push_back("hook:" + std::to_string(Message.Msg));
            // Perform returns 42, and Handled keeps the message away from the control, so only the
            // hook's entry is logged.
            Message.Result = 42;
            Handled = true;
            return;
        case WM_SWITCH:
            // Switching to the system style leads to this hook being freed, but only after the
            // dispatch returns, so the lines below still read members and the control; the log
            // shows "freed 0".
            TStyleManager::SetStyle(TStyleManager::SystemStyle());
            // Still whole: its members and control are there until the dispatch returns.
            Events().push_back("hook after switch, freed " + std::to_string(Freed) + ", control " +
                               GetControl()->ClassName());
            Handled = true;
            return;
        case WM_PASSED:
            // The control's handler runs here, so its entry comes before "hook after default";
            // Handled then stops the control from getting the message a second time.
            CallDefaultProc(Message);
            Events().push_back("hook after default");
            Handled = true;
            return;
        default:
            break;
        }
        // All other messages, timer ticks included, go to the base hook, which also does the mouse
        // tracking.
        inherited::WndProc(Message);
    }
    void Paint(TCanvas* ACanvas) override {
        ++Paints;
        ACanvas->GetBrush()->SetColor(clLime);
        ACanvas->FillRect(GetControl()->GetClientRect());
    }
    void MouseEnter() override { Events().push_back("enter"); }
    void MouseLeave() override { Events().push_back("leave"); }
    // A window that is claimed here counts as part of the control for hot tracking, even though it
    // lies outside the control.
    bool IsChildHandle(win::HWND Wnd) const override {
        return (Claimed && Wnd == Claimed) || TMouseTrackControlStyleHook::IsChildHandle(Wnd);
    }
};
RTL_DESCRIBE(TRecordingHook, B) {}

// A hook with no behavior of its own; it only marks which registration a control got.
class TOtherHook : public TStyleHook {
    RTL_CLASS(TOtherHook, TStyleHook)
public:
    explicit TOtherHook(TWinControl* AControl) : TStyleHook(AControl) {}
};
RTL_DESCRIBE(TOtherHook, B) {}

class StyleHooks : public testing::Test {
protected:
    StyleHooks() {
        Events().clear();
        // Resets the static state, which would otherwise persist between tests.
        TRecordingHook::Made = TRecordingHook::Freed = 0;
        TRecordingHook::Claimed = nullptr;
        // Box gets TRecordingHook, and Child (a THookedBoxChild) gets TOtherHook; no hook attaches
        // while the system style is active.
        Engine().RegisterStyleHook<THookedBox, TRecordingHook>();
        Engine().RegisterStyleHook<THookedBoxChild, TOtherHook>();
        Form.Object->Show();
        Box->SetParent(Form.get());
        Box->SetBounds(10, 10, 60, 40);
        Child->SetParent(Form.get());
        Child->SetBounds(100, 10, 60, 40);
        // Window handles are created now, so that a later style switch has windows to attach hooks
        // to.
        Form->HandleNeeded();
        Pump();
    }
    ~StyleHooks() override {
        // Goes back to the system style, which removes the hooks, before the registrations are
        // dropped, so the next test starts from the same style and the same registrations.
        TStyleManager::SetStyle(TStyleManager::SystemStyle());
        Engine().UnRegisterStyleHook<THookedBox, TRecordingHook>();
        Engine().UnRegisterStyleHook<THookedBoxChild, TOtherHook>();
        Pump();
    }
    static TCustomStyleEngine& Engine() { return TStyleManager::Engine(); }
    static void Dark() { TStyleManager::SetStyle("Dark"); }

    // Declared before Box and Child, so the form exists when they are made with it as owner.
    TOwned<TPlainForm> Form{Make<TPlainForm>(nullptr)};
    THookedBox* Box = Make<THookedBox>(Form.get());
    THookedBoxChild* Child = Make<THookedBoxChild>(Form.get());
};

} // namespace

TEST_F(StyleHooks, TheMostDerivedRegistrationWinsAndSubclassesInheritIt) {
    EXPECT_EQ(Engine().FindStyleHookClass(THookedBox::StaticClassInfo()).ClassInfo,
              TRecordingHook::StaticClassInfo());
    EXPECT_EQ(Engine().FindStyleHookClass(THookedBoxChild::StaticClassInfo()).ClassInfo,
              TOtherHook::StaticClassInfo());
    EXPECT_EQ(Engine().FindStyleHookClass(THookedBoxGrandChild::StaticClassInfo()).ClassInfo,
              TOtherHook::StaticClassInfo());
    // A class with no registered ancestor yields an empty result.
    EXPECT_FALSE(Engine().FindStyleHookClass(TCustomControl::StaticClassInfo()));
    // A second, different hook for a class that already has one throws; repeating the identical
    // pair is accepted.
    EXPECT_THROW((Engine().RegisterStyleHook<THookedBox, TOtherHook>()), ECustomStyleException);
    EXPECT_NO_THROW((Engine().RegisterStyleHook<THookedBox, TRecordingHook>())) << "the same pair again";

    // With the child's registration gone, the grandchild falls back to the nearest registered
    // ancestor, THookedBox.
    Engine().UnRegisterStyleHook<THookedBoxChild, TOtherHook>();
    EXPECT_EQ(Engine().FindStyleHookClass(THookedBoxGrandChild::StaticClassInfo()).ClassInfo,
              TRecordingHook::StaticClassInfo())
        << "the next registered ancestor";
    // Restored so that the fixture destructor can unregister the pair.
    Engine().RegisterStyleHook<THookedBoxChild, TOtherHook>();
}

TEST_F(StyleHooks, HooksLiveWhileACustomStyleIsActive) {
    EXPECT_EQ(TCustomStyleEngine::GetHook(Box), nullptr) << "none under the system style";
    Dark();
    ASSERT_NE(TCustomStyleEngine::GetHook(Box), nullptr);
    EXPECT_TRUE(TCustomStyleEngine::GetHook(Box)->Is<TRecordingHook>());
    EXPECT_TRUE(TCustomStyleEngine::GetHook(Child)->Is<TOtherHook>());
    // Only the box has a TRecordingHook; the child's hook is TOtherHook.
    EXPECT_EQ(TRecordingHook::Made, 1);
    EXPECT_EQ(static_cast<TRecordingHook*>(TCustomStyleEngine::GetHook(Box))->ThumbSize(), 17) << "at 96 DPI";

    // Turning the system theme off does not remove a hook while a custom style is active.
    TStyleManager::SetSystemThemeEnabled(false);
    EXPECT_NE(TCustomStyleEngine::GetHook(Box), nullptr) << "the theme does not matter to a custom style";
    TStyleManager::SetSystemThemeEnabled(true);

    // Unregistering while Dark is active swaps the child's live hook for a TRecordingHook, which
    // counts in Made and Freed.
    Engine().UnRegisterStyleHook<THookedBoxChild, TOtherHook>();
    EXPECT_TRUE(TCustomStyleEngine::GetHook(Child)->Is<TRecordingHook>()) << "replaced by the ancestor's";
    Engine().RegisterStyleHook<THookedBoxChild, TOtherHook>();

    TStyleManager::SetStyle(TStyleManager::SystemStyle());
    EXPECT_EQ(TCustomStyleEngine::GetHook(Box), nullptr);
    EXPECT_EQ(TCustomStyleEngine::GetHook(Child), nullptr);
    // Two hooks are counted: the box's hook and the child's interim TRecordingHook from the swap
    // above.
    EXPECT_EQ(TRecordingHook::Freed, 2) << "the box's and the child's interim one";
    EXPECT_TRUE(TRecordingHook::WindowAliveWhenFreed);
}

TEST_F(StyleHooks, AControlsOwnStyleNameChoosesItsStyleAndHook) {
    ASSERT_FALSE(TStyleManager::IsCustomStyleActive());
    TCustomStyleServices* DarkStyle = TStyleManager::FindStyle("Dark");
    ASSERT_NE(DarkStyle, nullptr);
    // A per-control style name gives that control its own style and hook, while the application
    // stays on the system style.
    Box->SetStyleName("Dark");
    EXPECT_EQ(StyleServices(Box), DarkStyle);
    EXPECT_EQ(StyleServices(Child), TStyleManager::ActiveStyle()) << "other controls keep the application's style";
    ASSERT_NE(TCustomStyleEngine::GetHook(Box), nullptr) << "hooked under its own custom style";
    EXPECT_EQ(TCustomStyleEngine::GetHook(Child), nullptr);
    // An unknown name falls back to the application's style; that style is the system style here,
    // so no hook remains.
    Box->SetStyleName("NoSuchStyle");
    EXPECT_EQ(StyleServices(Box), TStyleManager::ActiveStyle()) << "an unknown name falls back";
    EXPECT_EQ(TCustomStyleEngine::GetHook(Box), nullptr);
}

TEST_F(StyleHooks, NoHookWhileDesigningOrWhenTheControlPaintsItsOwnStyle) {
    THookedBox* Designed = Make<THookedBox>(Form.get());
    Designed->SetParent(Form.get());
    Designed->HandleNeeded();
    // csOverrideStylePaint keeps the hook off Child, and the designing flag keeps it off Designed;
    // Box is the control that still gets one.
    TControlStyle Override = Child->GetControlStyle();
    Override.Include(csOverrideStylePaint);
    Child->SetControlStyle(Override);
    Designed->SetDesigning(true);
    Dark();
    EXPECT_EQ(TCustomStyleEngine::GetHook(Designed), nullptr);
    EXPECT_EQ(TCustomStyleEngine::GetHook(Child), nullptr);
    EXPECT_NE(TCustomStyleEngine::GetHook(Box), nullptr);
}

TEST_F(StyleHooks, AHookSeesMessagesFirstAndHandledOnesStayWithIt) {
    Dark();
    Events().clear();
    EXPECT_EQ(Box->Perform(WM_ANSWERED, 0, 0), 42);
    EXPECT_EQ(Events(), (std::vector<std::string>{"hook:" + std::to_string(WM_ANSWERED)}));

    Events().clear();
    // Perform returns 0 and only the box logs, because the hook refused the message.
    EXPECT_EQ(Box->Perform(WM_REFUSED, 0, 0), 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"box:" + std::to_string(WM_REFUSED)}))
        << "AcceptMessage false";

    Events().clear();
    Box->Perform(WM_PASSED, 0, 0);
    EXPECT_EQ(Events(), (std::vector<std::string>{"box:" + std::to_string(WM_PASSED), "hook after default"}))
        << "CallDefaultProc runs the control once";

    // The hook paints the client instead of the control.
    const int ControlPaints = Box->Paints;
    Box->Repaint();
    EXPECT_EQ(Box->Paints, ControlPaints);
    EXPECT_GT(static_cast<TRecordingHook*>(TCustomStyleEngine::GetHook(Box))->Paints, 0);
}

TEST_F(StyleHooks, ASwitchInsideTheHookTakesEffectWhenItReturns) {
    Dark();
    Events().clear();
    Box->Perform(WM_SWITCH, 0, 0);
    // "freed 0" shows the hook had not yet been freed while it ran after the switch.
    EXPECT_NE(std::find(Events().begin(), Events().end(), "hook after switch, freed 0, control THookedBox"),
              Events().end());
    EXPECT_EQ(TRecordingHook::Freed, 1) << "gone once the dispatch returned";
    EXPECT_EQ(TCustomStyleEngine::GetHook(Box), nullptr);
    // With no hook any more, WM_ANSWERED reaches the box itself.
    Box->Perform(WM_ANSWERED, 0, 0);
    EXPECT_EQ(Events().back(), "box:" + std::to_string(WM_ANSWERED));
}

TEST_F(StyleHooks, TheHookGoesBeforeItsWindow) {
    Dark();
    Box->Free();
    // The box is freed, so the pointer is cleared and not used again.
    Box = nullptr;
    EXPECT_EQ(TRecordingHook::Freed, 1);
    EXPECT_TRUE(TRecordingHook::WindowAliveWhenFreed);
}

TEST_F(StyleHooks, AWindowMadeUnderTheStyleGetsItsHookAtOnce) {
    Dark();
    THookedBox* Late = Make<THookedBox>(Form.get());
    Late->SetParent(Form.get());
    Late->SetBounds(10, 60, 30, 30);
    Late->HandleNeeded();
    ASSERT_TRUE(Late->HandleAllocated());
    EXPECT_NE(TCustomStyleEngine::GetHook(Late), nullptr);
    // Dropping the hook when the handle is about to be destroyed takes it off the control at once.
    Engine().HandleDestroying(Late);
    EXPECT_EQ(TCustomStyleEngine::GetHook(Late), nullptr);
}

TEST_F(StyleHooks, HotTrackingLeavesOnTheFirstTickOffTheControlButNotOverAChild) {
    // Hot tracking is checked on timer ticks, and Clock.Advance makes them fire; 110 is used as at
    // least one tick.
    TFakeClock Clock;
    TRecordingControl* Inner = Make<TRecordingControl>(Form.get());
    Inner->SetParent(Box);
    Inner->SetBounds(5, 5, 20, 20);
    Inner->HandleNeeded();
    Dark();
    Pump();
    Events().clear();
    // The box is at (10, 10) in a form at (100, 100).
    win::SetCursorPos(140, 140);
    Pump();
    EXPECT_EQ(Events(), (std::vector<std::string>{"enter"}));
    auto* Hook = static_cast<TRecordingHook*>(TCustomStyleEngine::GetHook(Box));
    EXPECT_TRUE(Hook->GetMouseInControl());

    Events().clear();
    // The inner child sits at (5, 5) in the box, which is screen 115..135, so the cursor is over
    // the child and still counts as inside the box.
    win::SetCursorPos(118, 118); // over the inner child of the box
    Clock.Advance(110);
    Pump();
    EXPECT_TRUE(Hook->GetMouseInControl());
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "leave"), 0);

    // (300, 300) is off the box, so the next tick reports one leave.
    win::SetCursorPos(300, 300);
    Clock.Advance(110);
    Pump();
    EXPECT_FALSE(Hook->GetMouseInControl());
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "leave"), 1);
    // A further tick adds no second leave, because tracking stopped after leaving.
    Clock.Advance(110);
    Pump();
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "leave"), 1) << "the timer stopped";

    // Other timers of the window are the control's.
    Events().clear();
    // Timer id 5 does not belong to the hook, so its tick goes through to the control's WndProc
    // and is logged.
    win::SetTimer(Box->GetHandle(), 5, 10, nullptr);
    Clock.Advance(20);
    Pump();
    win::KillTimer(Box->GetHandle(), 5);
    EXPECT_NE(std::find(Events().begin(), Events().end(), "box:timer 5"), Events().end());
}

TEST_F(StyleHooks, HotTrackingKeepsAWindowTheHookClaimsAsItsOwn) {
    TFakeClock Clock;
    Dark();
    Pump();
    win::SetCursorPos(140, 140);
    Pump();
    auto* Hook = static_cast<TRecordingHook*>(TCustomStyleEngine::GetHook(Box));
    ASSERT_TRUE(Hook->GetMouseInControl());

    // The second control lies beside the box (at (200, 110) on the screen), not inside it.
    TRecordingHook::Claimed = Child->GetHandle();
    // (220, 130) is inside the second control, which covers screen 200..260 and 110..150.
    win::SetCursorPos(220, 130);
    Clock.Advance(110);
    Pump();
    EXPECT_TRUE(Hook->GetMouseInControl()) << "the claimed window counts as the control";

    // Once the claim is cleared, the next tick sees the cursor outside the box and leaves.
    TRecordingHook::Claimed = nullptr;
    Clock.Advance(110);
    Pump();
    EXPECT_FALSE(Hook->GetMouseInControl());
}

TEST_F(StyleHooks, ASwitchTellsEveryControlAndRepaintsBeforeReturning) {
    Events().clear();
    const int Before = Box->Paints;
    // Turning the system theme off counts as a style switch: CM_STYLECHANGED arrives and the box
    // repaints before the call returns.
    TStyleManager::SetSystemThemeEnabled(false);
    EXPECT_NE(std::find(Events().begin(), Events().end(), "box:" + std::to_string(win::CM_STYLECHANGED)),
              Events().end());
    EXPECT_GT(Box->Paints, Before);

    // Dark, system, classic and Dark again: the same controls each time, hooks following.
    for (const char* Look : {"Dark", "Windows", "classic", "Dark"}) {
        SCOPED_TRACE(Look);
        TStyleManager::SetSystemThemeEnabled(std::string(Look) != "classic");
        TStyleManager::SetStyle(std::string(Look) == "Dark" ? "Dark" : "Windows");
        EXPECT_EQ(TCustomStyleEngine::GetHook(Box) != nullptr, std::string(Look) == "Dark");
    }
    // The theme is turned back on for later tests.
    TStyleManager::SetSystemThemeEnabled(true);
}

TEST_F(StyleHooks, DrawParentBackgroundPaintsTheParentAtTheWindowsOffset) {
    // A blue graphic control of the form lies partly under the probe window.
    TRecordingGraphic* Graphic = Make<TRecordingGraphic>(Form.get());
    Graphic->SetParent(Form.get());
    // The graphic covers form 40..60 by 60..80, and the probe starts at (50, 70). So probe pixel
    // (5, 5) is form (55, 75), on the graphic, and (15, 15) is form (65, 85), off it.
    Graphic->SetBounds(40, 60, 20, 20);
    THookedBox* Probe = Make<THookedBox>(Form.get());
    Probe->SetParent(Form.get());
    Probe->SetBounds(50, 70, 30, 30);
    Probe->HandleNeeded();
    // The pixels start zeroed, so a nonzero check shows that something was drawn.
    testsupport::TPixels P(30, 30, 0);
    ASSERT_TRUE(StyleServices()->DrawParentBackground(Probe->GetHandle(), P.DC(), nullptr, false));
    EXPECT_EQ(P.At(5, 5), testsupport::Opaque(clBlue)) << "the graphic's pixel at (55, 75) of the form";
    EXPECT_EQ(P.At(15, 15), P.At(29, 29)) << "form background";
    EXPECT_NE(P.At(15, 15), testsupport::Opaque(clBlue));
    EXPECT_NE(P.At(15, 15), 0u);
    // The copy-painting state is set only for the call and has to be cleared again afterwards.
    EXPECT_FALSE(Form->GetControlState().Contains(csPaintCopy));
    // An opaque element needs no parent background.
    const TThemedElementDetails Opaque = GetElementDetails(teWindow, 0, 0);
    // An opaque element makes the call return false at once.
    EXPECT_FALSE(StyleServices()->DrawParentBackground(Probe->GetHandle(), P.DC(), &Opaque, true));
}

namespace {

// A framed control with both system bars whose hook paints only the style's border.
class TFramedBox : public TCustomControl {
    RTL_CLASS(TFramedBox, TCustomControl)
public:
    explicit TFramedBox(rtl::TComponent* AOwner) : TCustomControl(AOwner) {}
    // True gives WS_EX_CLIENTEDGE, a 2-pixel edge in the test; false gives WS_BORDER, a 1-pixel
    // edge.
    bool ClientEdge = true;

protected:
    void CreateParams(TCreateParams& AParams) override {
        inherited::CreateParams(AParams);
        AParams.Style |= win::WS_VSCROLL | win::WS_HSCROLL | (ClientEdge ? 0 : win::WS_BORDER);
        AParams.ExStyle |= ClientEdge ? win::WS_EX_CLIENTEDGE : 0;
    }
    void Paint() override {
        Canvas()->GetBrush()->SetColor(clRed);
        Canvas()->FillRect(GetClientRect());
    }
};
RTL_DESCRIBE(TFramedBox, B) {}

class TBorderHook : public TStyleHook {
    RTL_CLASS(TBorderHook, TStyleHook)
public:
    // OverridePaintNC makes PaintNC below take over the non-client painting.
    explicit TBorderHook(TWinControl* AControl) : TStyleHook(AControl) { OverridePaintNC = true; }
    static inline bool EraseCorner = true;

protected:
    // A fuchsia ground first, so whatever the border leaves alone shows.
    void PaintNC(TCanvas* ACanvas) override {
        // Areas that PaintControlBorder does not touch stay fuchsia, which is how the bars and the
        // kept corner are detected.
        ACanvas->GetBrush()->SetColor(clFuchsia);
        ACanvas->FillRect(TRect(0, 0, GetControl()->GetWidth(), GetControl()->GetHeight()));
        PaintControlBorder(EraseCorner);
    }
};
RTL_DESCRIBE(TBorderHook, B) {}

TEST_F(StyleHooks, ControlBorderIsTheStylesFrameAndTheCornerBetweenTheBars) {
    // Registered before Dark, so each box created in the loop gets the hook when its window is
    // made.
    Engine().RegisterStyleHook<TFramedBox, TBorderHook>();
    Dark();
    struct Case {
        const char* Name;
        bool ClientEdge, EraseCorner;
    };
    const Case Cases[] = {
        {"client edge, corner erased", true, true},
        {"client edge, corner left", true, false},
        {"plain border", false, true},
    };
    TCustomStyleServices* Style = StyleServices();
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBorderHook::EraseCorner = C.EraseCorner;
        // Owned for one case only, so each box is freed before the next case creates another.
        TOwned<TFramedBox> Box(Make<TFramedBox>(nullptr));
        Box->ClientEdge = C.ClientEdge;
        Box->SetParent(Form.get());
        Box->SetBounds(20, 20, 120, 90);
        Pump();
        // The frame is invalidated and painted at once, so the grab below sees the hook's drawing.
        win::RedrawWindow(Box->Handle(), nullptr, nullptr, win::RDW_FRAME | win::RDW_INVALIDATE | win::RDW_UPDATENOW);
        const win::TPixelImage Top = GrabWindow(Form->Handle());
        win::RECT FormRect, BoxRect;
        win::GetWindowRect(Form->Handle(), &FormRect);
        win::GetWindowRect(Box->Handle(), &BoxRect);
        // The box's pixels in the form's surface.
        const struct {
            const win::TPixelImage& Image;
            int DX, DY;
            uint32_t Rgb(int X, int Y) const { return Image.Rgb(X + DX, Y + DY); }
        } Shot{Top, BoxRect.left - FormRect.left, BoxRect.top - FormRect.top};
        // The frame as the style draws it over the whole window.
        testsupport::TPixels Frame(120, 90, 0);
        Style->DrawElement(Frame.DC(), teEditTextNormal, TRect(0, 0, 120, 90));
        const int Border = C.ClientEdge ? 2 : 1;
        // With a client edge, the expected color is the frame pixel at (0, 45), masked to RGB;
        // with a plain border, it is the style's clWindowFrame.
        const uint32_t Edge = C.ClientEdge ? (Frame.At(0, 45) & 0xFFFFFF) : Rgb(Style->GetSystemColor(clWindowFrame));
        EXPECT_EQ(Shot.Rgb(0, 45), Edge) << "left edge";
        EXPECT_EQ(Shot.Rgb(60, 89), Edge) << "bottom edge";
        EXPECT_EQ(Shot.Rgb(Border + 5, 45), Rgb(clRed)) << "the client is the control's";
        // With a client edge this is x 110, inside the 17-pixel vertical bar, which the hook
        // leaves fuchsia.
        EXPECT_EQ(Shot.Rgb(120 - Border - 8, 45), Rgb(clFuchsia)) << "the vertical bar is left alone";
        // (110, 80) with a client edge lies in both bar bands, so it is the corner; erasing paints
        // it with the style's clBtnFace.
        EXPECT_EQ(Shot.Rgb(120 - Border - 8, 90 - Border - 8),
                  C.EraseCorner ? Rgb(Style->GetSystemColor(clBtnFace)) : Rgb(clFuchsia))
            << "corner between the bars";
    }
    // Removes the registration so that other tests see only the fixture's hooks.
    Engine().UnRegisterStyleHook<TFramedBox, TBorderHook>();
}

} // namespace
