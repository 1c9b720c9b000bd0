// tests/platform/vcl/HintsTest.cpp
// The hint window, and the application's own hints: when they show, where, and what hides them.
#include "VclTestSupport.h"

#include "platform/vcl/HintWindow.h"
#include "platform/win/Monitors.h"
#include "platform/win/SystemMetrics.h"
#include "platform/win/Windows.h"

using namespace vcl;
using namespace vcltest;

namespace {

// A hint window that notes what it was asked to show.
class TNotingHintWindow : public THintWindow {
    RTL_CLASS(TNotingHintWindow, THintWindow)
public:
    explicit TNotingHintWindow(rtl::TComponent* AOwner) : THintWindow(AOwner) {}
    // Records the caption before the base class shows it, so a test can see what text the
    // application asked this class to show.
    void ActivateHint(const TRect& ARect, const std::string& AHint) override {
        Shown.push_back(AHint);
        THintWindow::ActivateHint(ARect, AHint);
    }
    // Captions in the order they were asked for. Nothing here clears the list, so its last entry
    // is the most recent request.
    std::vector<std::string> Shown;
};

} // namespace

RTL_DESCRIBE(TNotingHintWindow, B) {}

namespace {

// Puts the default hint window class back when the test's scope ends, including when an assertion
// leaves the test early.
struct THintWindowClassGuard {
    ~THintWindowClassGuard() { SetHintWindowClass(nullptr); }
};

TEST(HintWindow, IsATopmostToolWindowThatNeverActivates) {
    TOwned<TPlainForm> Form(Make<TPlainForm>(nullptr));
    Form->Show();
    Pump();
    const win::HWND Active = win::GetActiveWindow();
    TOwned<THintWindow> Hint(Make<THintWindow>(nullptr));
    Hint->ActivateHint(Rect(400, 300, 480, 320), "Tip");
    Pump();

    const win::HWND Wnd = Hint->GetHandle();
    // WS_VISIBLE is masked out, so the comparison checks only the remaining style bits: a bordered
    // popup and nothing more.
    EXPECT_EQ(win::DWORD(win::GetWindowLong(Wnd, win::GWL_STYLE)) & ~win::WS_VISIBLE,
              win::WS_POPUP | win::WS_BORDER);
    EXPECT_EQ(win::DWORD(win::GetWindowLong(Wnd, win::GWL_EXSTYLE)),
              win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST);
    const auto ClassStyle = win::UINT(win::GetClassLongPtr(Wnd, win::GCL_STYLE));
    // Only these two bits are compared, so other class styles may also be set.
    EXPECT_EQ(ClassStyle & (win::CS_SAVEBITS | win::CS_DROPSHADOW), win::CS_SAVEBITS | win::CS_DROPSHADOW);
    EXPECT_EQ(Hint->GetCaption(), "Tip");
    EXPECT_TRUE(Hint->GetVisible());
    EXPECT_TRUE(win::IsWindowVisible(Wnd));
    win::RECT R;
    win::GetWindowRect(Wnd, &R);
    EXPECT_EQ(TRect(R), Rect(400, 300, 480, 320));
    EXPECT_EQ(win::GetActiveWindow(), Active) << "showing a hint takes no activation";
    // Asked directly, the window refuses activation by the mouse. The click below checks the same
    // thing through real input.
    EXPECT_EQ(Hint->Perform(win::WM_MOUSEACTIVATE, 0, 0), win::MA_NOACTIVATE);
    // (440, 310) lies inside the hint's rectangle (400, 300, 480, 320).
    Headless().Click(440, 310);
    Pump();
    EXPECT_EQ(win::GetActiveWindow(), Active) << "nor does a click on it";
}

TEST(HintWindow, PaintsItsLinesOnInfoBackground) {
    TOwned<THintWindow> Hint(Make<THintWindow>(nullptr));
    // With a limit of 1000, these short texts are measured by their own length and line count.
    const TRect One = Hint->CalcHintRect(1000, "Hint");
    const TRect Two = Hint->CalcHintRect(1000, "Hint\nsecond line");
    EXPECT_EQ(One.TopLeft(), Point(0, 0));
    // The second line has to add more than the 8 pixels that the test later treats as frame and
    // margin around the text.
    EXPECT_GT(Two.Height(), One.Height() + 8) << "a second line";
    EXPECT_GT(Two.Width(), One.Width());

    Hint->ActivateHint(Bounds(200, 200, Two.Width(), Two.Height()), "Hint\nsecond line");
    const win::TPixelImage Pixels = GrabWindow(Hint->GetHandle());
    ASSERT_EQ(Pixels.Width, Two.Width());
    // The pixel 3 in from the bottom-right corner lies inside the border and below the text, so it
    // shows the bare background.
    EXPECT_EQ(Pixels.Rgb(Pixels.Width - 3, Pixels.Height - 3), Rgb(clInfoBk));
    // Text of the hint font's colour on each line: some pixels well away from the background.
    const int LineHeight = One.Height() - 8;
    for (int Line = 0; Line < 2; ++Line) {
        SCOPED_TRACE(Line);
        int Ink = 0;
        for (int Y = 3 + Line * LineHeight; Y < 3 + (Line + 1) * LineHeight; ++Y)
            for (int X = 3; X < Pixels.Width - 3; ++X)
                Ink += (Pixels.Rgb(X, Y) & 0xFF) < 0x80;
        // More than 10 such pixels in a band shows that its line was drawn.
        EXPECT_GT(Ink, 10);
    }
}

TEST(HintWindow, TheClassMustBeAHintWindow) {
    THintWindowClassGuard Guard;
    EXPECT_EQ(GetHintWindowClass(), THintWindow::StaticClassInfo());
    SetHintWindowClass(TNotingHintWindow::StaticClassInfo());
    EXPECT_EQ(GetHintWindowClass(), TNotingHintWindow::StaticClassInfo());
    // A class that is not a hint window is refused with EInvalidCast, and the previous choice
    // stays in force.
    EXPECT_THROW(SetHintWindowClass(TPlainForm::StaticClassInfo()), rtl::EInvalidCast);
    EXPECT_EQ(GetHintWindowClass(), TNotingHintWindow::StaticClassInfo());
    // nullptr stands for the default, THintWindow.
    SetHintWindowClass(nullptr);
    EXPECT_EQ(GetHintWindowClass(), THintWindow::StaticClassInfo());
}

TEST(ScreenFont, HintsUseTheStatusFontInInfoText) {
    win::NONCLIENTMETRICS Metrics;
    ASSERT_TRUE(win::SystemParametersInfo(win::SPI_GETNONCLIENTMETRICS, 0, &Metrics, 0));
    TFont* Font = Screen()->GetHintFont();
    EXPECT_EQ(Font->GetName(), Metrics.lfStatusFont.lfFaceName);
    EXPECT_EQ(Font->GetHeight(), Metrics.lfStatusFont.lfHeight);
    EXPECT_EQ(Font->GetColor(), clInfoText);
}

// A form at (100, 100) with a hinted control at (10, 10, 60, 40) of the client, a control without
// a hint beside it, and a windowless label with no hint of its own inside a hinted panel.
class AppHints : public testing::Test {
protected:
    void SetUp() override {
        // Set before any hint is shown, so the application's hint window is a TNotingHintWindow,
        // which the pause test casts to.
        SetHintWindowClass(TNotingHintWindow::StaticClassInfo());
        Form->SetShowHint(true);
        // Each child is 50 x 30, so Hinted covers client (10, 10) to (60, 40), Plain (80, 10) to
        // (130, 40) and Panel (10, 60) to (60, 90).
        Hinted = Child(Form.get(), 10, 10, "Save the file");
        Plain = Child(Form.get(), 80, 10, "");
        Panel = Child(Form.get(), 10, 60, "Panel tip");
        Label = Make<TRecordingGraphic>(Form.get());
        // Placed 20 x 20 at (5, 5) of the panel, the label covers form client (15, 65) to (35,
        // 85).
        Label->SetBounds(5, 5, 20, 20);
        Label->SetParent(Panel);
        Form->Show();
        Pump();
        // Parks the pointer at screen (5, 5), above and left of the form, so no test begins with
        // it over a control.
        Headless().MoveMouse(5, 5);
        Application()->ProcessMessages();
    }
    void TearDown() override {
        // Undoes every application-wide setting the tests change, so the next test starts with
        // pauses of 500 and 2500 ms and hints on.
        Application()->CancelHint();
        Application()->SetHintPause(500);
        Application()->SetHintHidePause(2500);
        Application()->SetShowHint(true);
        SetHintWindowClass(nullptr);
    }

    // Makes a 50 x 30 recording control at (X, Y) of AParent with the given hint. An empty hint
    // gives a control that shows none.
    TRecordingControl* Child(TWinControl* AParent, int X, int Y, const char* AHint) {
        auto* C = Make<TRecordingControl>(AParent);
        C->SetBounds(X, Y, 50, 30);
        C->SetHint(AHint);
        C->SetParent(AParent);
        return C;
    }
    // Moves the pointer to a client point of the form and lets the application run for AMs.
    void MoveTo(int X, int Y) {
        // Offsets by the form's left and top. With the form at (100, 100), (25, 22) becomes screen
        // (125, 122), which the placement check relies on.
        Headless().MoveMouse(Form->GetLeft() + X, Form->GetTop() + Y);
        Application()->ProcessMessages();
    }
    void Wait(double AMs) {
        // The fake clock moves first, so timers due within AMs fire while the queued messages are
        // processed.
        Clock.Advance(AMs);
        Application()->ProcessMessages();
    }
    // The hint on screen, "" when none.
    std::string Showing() {
        THintWindow* W = Application()->GetHintWindow();
        // All three must hold: a window exists, it counts itself visible, and the system agrees.
        return W && W->GetVisible() && win::IsWindowVisible(W->GetHandle()) ? W->GetCaption() : "";
    }

    // Declared before Form, so it is built first and destroyed last.
    TFakeClock Clock;
    TOwned<TPlainForm> Form{Make<TPlainForm>(nullptr)};
    TRecordingControl* Hinted = nullptr;
    TRecordingControl* Plain = nullptr;
    TRecordingControl* Panel = nullptr;
    TRecordingGraphic* Label = nullptr;
};

TEST_F(AppHints, ShowAfterTheRestAndHideAfterTheHidePause) {
    MoveTo(20, 20);
    // One millisecond short of the 500 ms pause.
    Wait(499);
    EXPECT_EQ(Showing(), "");
    MoveTo(25, 22); // moving inside the control keeps the pause running
    // This reaches the 500th millisecond since the pointer entered the control.
    Wait(1);
    EXPECT_EQ(Showing(), "Save the file");
    // Below the pointer's image, at its x.
    win::RECT R;
    win::GetWindowRect(Application()->GetHintWindow()->GetHandle(), &R);
    EXPECT_EQ(R.left, 125);
    // The top is the pointer's y, 122, plus the cursor height the system reports.
    EXPECT_EQ(R.top, 122 + win::GetSystemMetrics(win::SM_CYCURSOR));
    // One millisecond short of the 2500 ms hide pause.
    Wait(2499);
    EXPECT_EQ(Showing(), "Save the file");
    Wait(1);
    EXPECT_EQ(Showing(), "");
    Wait(5000);
    MoveTo(26, 22);
    Wait(5000);
    EXPECT_EQ(Showing(), "") << "a hint that timed out waits for the pointer to leave";
    // (100, 20) is over Plain, outside Hinted, so coming back counts as a fresh entry and the full
    // pause runs again.
    MoveTo(100, 20);
    MoveTo(20, 20);
    Wait(500);
    EXPECT_EQ(Showing(), "Save the file");
}

TEST_F(AppHints, LeavingPressingOrTypingHidesTheHint) {
    struct Case {
        const char* Name;
        std::function<void()> Input;
    };
    const Case Cases[] = {
        {"leave to a control without a hint", [this] { MoveTo(90, 20); }},
        {"leave the form",
         [this] {
             Headless().MoveMouse(700, 700);
             Application()->ProcessMessages();
         }},
        {"press",
         [] {
             Headless().PressButton();
             Headless().ReleaseButton();
             Application()->ProcessMessages();
         }},
        {"key",
         [] {
             Headless().PressKey(win::VK_SHIFT);
             Headless().ReleaseKey(win::VK_SHIFT);
             Application()->ProcessMessages();
         }},
        {"cancel", [] { Application()->CancelHint(); }},
        {"hints switched off", [] { Application()->SetShowHint(false); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Turned back on each round because the last case switches hints off.
        Application()->SetShowHint(true);
        // Client x 600 lies right of all three controls, so the next move enters Hinted afresh.
        MoveTo(700 - 100, 20);
        MoveTo(20, 20);
        Wait(500);
        ASSERT_EQ(Showing(), "Save the file");
        C.Input();
        EXPECT_EQ(Showing(), "");
        // Longer than the 500 ms show pause.
        Wait(600);
        EXPECT_EQ(Showing(), "") << "nothing comes back without the pointer moving over a hint";
    }
}

TEST_F(AppHints, OnlyControlsWithShowHintAndAHintShowOne) {
    struct Case {
        const char* Name;
        int X, Y;
        std::string Expected;
    };
    const Case Cases[] = {
        {"no hint", 90, 20, ""},
        {"a windowless child without a hint shows its parent's", 20, 70, "Panel tip"},
        {"the panel itself", 50, 80, "Panel tip"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // (150, 130) is outside every control, so each case enters its target fresh.
        MoveTo(150, 130);
        MoveTo(C.X, C.Y);
        Wait(500);
        // (90, 20) is on Plain and (20, 70) on the label. (50, 80) is in the panel but right of
        // the label, which ends at x 35.
        EXPECT_EQ(Showing(), C.Expected);
    }
    MoveTo(150, 130);
    // Turning off the control's own ShowHint is enough to suppress its hint, although the form's
    // ShowHint is on.
    Hinted->SetShowHint(false);
    MoveTo(20, 20);
    Wait(500);
    EXPECT_EQ(Showing(), "") << "ShowHint off";
    Hinted->SetShowHint(true);
    Application()->SetShowHint(false);
    MoveTo(150, 130);
    MoveTo(20, 20);
    Wait(500);
    EXPECT_EQ(Showing(), "") << "the application's hints off";
}

TEST_F(AppHints, PausesAreTheApplicationsAndTheWindowFollowsTheClass) {
    // Shorter than the defaults that TearDown restores.
    Application()->SetHintPause(100);
    Application()->SetHintHidePause(300);
    MoveTo(20, 20);
    Wait(100);
    EXPECT_EQ(Showing(), "Save the file");
    // The window is of the class SetUp chose, and Shown proves it was handed the caption.
    auto* First = rtl::As<TNotingHintWindow>(Application()->GetHintWindow());
    ASSERT_FALSE(First->Shown.empty());
    EXPECT_EQ(First->Shown.back(), "Save the file");
    Wait(300);
    EXPECT_EQ(Showing(), "");

    // After the reset, the next hint comes in a plain THintWindow, as the class check below
    // confirms.
    SetHintWindowClass(nullptr);
    MoveTo(150, 130);
    MoveTo(20, 70);
    Wait(100);
    EXPECT_EQ(Showing(), "Panel tip");
    EXPECT_EQ(Application()->GetHintWindow()->ClassType(), THintWindow::StaticClassInfo());
}

TEST_F(AppHints, AHintedControlFreedWhileWaitingShowsNothing) {
    MoveTo(20, 20);
    // Freed while its 500 ms pause runs. Hinted is cleared so nothing later reaches the freed
    // control.
    Hinted->Free();
    Hinted = nullptr;
    Wait(500);
    EXPECT_EQ(Showing(), "");
    // Other hints still work afterwards.
    MoveTo(20, 70);
    Wait(500);
    EXPECT_EQ(Showing(), "Panel tip");
}

TEST_F(AppHints, StayOnTheDisplayThePointerIsOn) {
    // One 1920 x 1080 display whose work area stops at 1040, at 96 dpi.
    Headless().SetMonitors({{win::RECT{0, 0, 1920, 1080}, win::RECT{0, 0, 1920, 1040}, 96}});
    // Near the bottom-right corner, so the hint cannot fit right of or below the pointer.
    Form->SetBounds(1860, 990, 200, 150);
    Pump();
    MoveTo(20, 20); // (1880, 1010)
    Wait(500);
    ASSERT_EQ(Showing(), "Save the file");
    win::RECT R;
    win::GetWindowRect(Application()->GetHintWindow()->GetHandle(), &R);
    EXPECT_EQ(R.right, 1920) << "pushed back from the right edge";
    EXPECT_EQ(R.bottom, 1010) << "above the pointer: below it passes the work area";
    // Back to the default displays so later tests are unaffected.
    Headless().SetMonitors({});
}

} // namespace
