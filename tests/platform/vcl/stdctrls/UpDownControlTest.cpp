// tests/platform/vcl/stdctrls/UpDownControlTest.cpp
// The up-down window: which half steps, the notices and their order, limits, the veto, the
// press-and-hold repeat; TUpDown's increment and events.
#include "BarsTestSupport.h"

#include <algorithm>

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/EditControl.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/UpDownControl.h"

using namespace vcl;
using namespace barstest;

namespace {

// Creates an up-down child of the recording parent at (10, 10) with the given size, then sets the
// 32-bit range and position. The range goes in before the position, so the position is taken
// against the test's range.
win::HWND MakeSpin(TRecordingParent& AParent, win::DWORD AStyle, int AWidth, int AHeight, int ALow, int AHigh,
                   int APos) {
    const win::HWND Spin = AParent.Child(UpDownClassName, AStyle, 10, 10, AWidth, AHeight);
    win::SendMessage(Spin, UDM_SETRANGE32, win::WPARAM(ALow), win::LPARAM(AHigh));
    win::SendMessage(Spin, UDM_SETPOS32, 0, win::LPARAM(APos));
    return Spin;
}

// Passes no error pointer to UDM_GETPOS32, so a failed buddy read cannot be told apart from a real
// position here.
int PositionOf(win::HWND Spin) {
    return int(win::SendMessage(Spin, UDM_GETPOS32, 0, 0));
}

// One press-and-release on a fresh control: its style, its size, the client point pressed, the
// starting position, the entries the parent should log and the final position.
struct PressCase {
    win::DWORD Style;
    int Width, Height, X, Y;
    int Start;
    // Entries read "time code fields". For example, "0 NOTIFY UDN_DELTAPOS 5 1" is the notice at 0
    // ms carrying position 5 and delta +1, and "0 VSCROLL 4 6" is the scroll that follows it with
    // the new position 6.
    std::vector<std::string> Log;
    int Position;
};

// Every case uses range 0..10. Where a step happens, the notice comes before the scroll and the
// position moves by exactly one. At a limit without UDS_WRAP the log stays empty. With UDS_WRAP,
// 10 goes to 0 and 0 goes to 10.
TEST(UpDownControl, PressStepsTheHalfUnderThePointerWithNoticeThenScroll) {
    const PressCase Cases[] = {
        // 17 x 21: rows 0..9 increase, row 10 is neither's, 11..20 decrease.
        {0, 17, 21, 8, 3, 5, {"0 NOTIFY UDN_DELTAPOS 5 1", "0 VSCROLL 4 6"}, 6},
        {0, 17, 21, 8, 9, 5, {"0 NOTIFY UDN_DELTAPOS 5 1", "0 VSCROLL 4 6"}, 6},
        {0, 17, 21, 8, 10, 5, {}, 5},
        {0, 17, 21, 8, 11, 5, {"0 NOTIFY UDN_DELTAPOS 5 -1", "0 VSCROLL 4 4"}, 4},
        {0, 17, 21, 8, 15, 5, {"0 NOTIFY UDN_DELTAPOS 5 -1", "0 VSCROLL 4 4"}, 4},
        // At a limit nothing happens; with UDS_WRAP it goes round.
        {0, 17, 21, 8, 3, 10, {}, 10},
        {0, 17, 21, 8, 15, 0, {}, 0},
        {UDS_WRAP, 17, 21, 8, 3, 10, {"0 NOTIFY UDN_DELTAPOS 10 1", "0 VSCROLL 4 0"}, 0},
        {UDS_WRAP, 17, 21, 8, 15, 0, {"0 NOTIFY UDN_DELTAPOS 0 -1", "0 VSCROLL 4 10"}, 10},
        // Horizontal: the right half increases.
        {UDS_HORZ, 34, 17, 30, 8, 5, {"0 NOTIFY UDN_DELTAPOS 5 1", "0 HSCROLL 4 6"}, 6},
        {UDS_HORZ, 34, 17, 3, 8, 5, {"0 NOTIFY UDN_DELTAPOS 5 -1", "0 HSCROLL 4 4"}, 4},
    };
    // Each case builds its own parent and control, so no log or position carries over from the
    // previous case.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " at (" << C.X << ", " << C.Y << ") from "
                                        << C.Start);
        TRecordingParent Parent;
        const win::HWND Spin = MakeSpin(Parent, C.Style, C.Width, C.Height, 0, 10, C.Start);
        Press(Spin, C.X, C.Y);
        Release(Spin, C.X, C.Y);
        EXPECT_EQ(Parent.Log, C.Log);
        EXPECT_EQ(PositionOf(Spin), C.Position);
        // Even a press that stepped nothing (the middle row, a limit) must leave no window holding
        // the mouse capture after the release.
        EXPECT_EQ(win::GetCapture(), nullptr);
    }
}

// The parent answers every notice with 1. So the log holds the UDN_DELTAPOS notice but no VSCROLL
// after it, and the position stays at 5.
TEST(UpDownControl, NonZeroAnswerToTheNoticeVetoesTheStep) {
    TRecordingParent Parent;
    Parent.NotifyAnswer = [](const win::NMHDR&) { return win::LRESULT(1); };
    const win::HWND Spin = MakeSpin(Parent, 0, 17, 21, 0, 10, 5);
    Press(Spin, 8, 3);
    Release(Spin, 8, 3);
    const std::vector<std::string> Expected = {"0 NOTIFY UDN_DELTAPOS 5 1"};
    EXPECT_EQ(Parent.Log, Expected);
    EXPECT_EQ(PositionOf(Spin), 5);
}

// Range 0..100 keeps the limit out of reach. Twelve 50 ms ticks hold the press for 600 ms, giving
// steps at 0, 500, 550 and 600. The further 500 ms after the release adds none, which shows the
// repeat stops on release.
TEST(UpDownControl, HeldPressRepeatsAfterHalfASecondEveryFiftyMilliseconds) {
    TFakeClock Clock;
    TRecordingParent Parent;
    const win::HWND Spin = MakeSpin(Parent, 0, 17, 21, 0, 100, 5);
    Press(Spin, 8, 3);
    for (int I = 0; I < 12; ++I)
        Clock.Advance(50);
    Release(Spin, 8, 3);
    Clock.Advance(500);
    // Only the scrolls are kept, since each step also logs a notice before it.
    std::vector<std::string> Steps;
    for (const std::string& E : Parent.Log)
        if (E.find("VSCROLL") != std::string::npos)
            Steps.push_back(E);
    const std::vector<std::string> Expected = {"0 VSCROLL 4 6", "500 VSCROLL 4 7", "550 VSCROLL 4 8",
                                               "600 VSCROLL 4 9"};
    EXPECT_EQ(Steps, Expected);
}

// The press at row 3 steps to 6 at once. While the pointer sits on the lower half, 600 ms pass
// with no repeat and no downward step. Back on the upper half, the next 50 ms tick steps to 7.
TEST(UpDownControl, RepeatPausesWhileThePointerIsOffThePressedHalf) {
    TFakeClock Clock;
    TRecordingParent Parent;
    const win::HWND Spin = MakeSpin(Parent, 0, 17, 21, 0, 100, 5);
    Press(Spin, 8, 3);
    MoveTo(Spin, 8, 15);
    Clock.Advance(600);
    EXPECT_EQ(PositionOf(Spin), 6);
    MoveTo(Spin, 8, 3);
    Clock.Advance(50);
    EXPECT_EQ(PositionOf(Spin), 7);
    Release(Spin, 8, 3);
}

TEST(UpDownControl, HeldPressSpeedsUpByTheAccelerationTable) {
    UDACCEL Defaults[4];
    {
        TRecordingParent Parent;
        const win::HWND Spin = MakeSpin(Parent, 0, 17, 21, 0, 100, 0);
        // Given room for 4 entries, UDM_GETACCEL returns 3, the size of the default table. The
        // second and third entries are checked.
        ASSERT_EQ(win::SendMessage(Spin, UDM_GETACCEL, 4, reinterpret_cast<win::LPARAM>(Defaults)), 3);
        EXPECT_EQ(Defaults[1].nSec, 2u);
        EXPECT_EQ(Defaults[1].nInc, 5u);
        EXPECT_EQ(Defaults[2].nSec, 5u);
        EXPECT_EQ(Defaults[2].nInc, 20u);
    }
    struct Case {
        std::vector<UDACCEL> Accel; // empty: the defaults
        int Max, HeldMs, Expected;
    } const Cases[] = {
        // Steps at 0, 500, 550 ... 950 by 1, then 1000, 1050, 1100 by 10.
        {{{0, 1}, {1, 10}}, 1000, 1100, 1 + 10 + 30},
        // A step past the limit stops at it.
        {{{0, 1}, {1, 10}}, 35, 1100, 35},
        // The defaults: 1 until 2 s (1 + 30 steps), then 5 (2000 .. 2100).
        {{}, 1000, 2100, 1 + 30 + 15},
        // The first step takes the first entry's increment.
        {{{0, 3}}, 1000, 0, 3},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "held " << C.HeldMs << " ms, max " << C.Max);
        TFakeClock Clock;
        TRecordingParent Parent;
        const win::HWND Spin = MakeSpin(Parent, 0, 17, 21, 0, C.Max, 0);
        // An empty table leaves the control's defaults. Otherwise UDM_SETACCEL must report
        // success.
        if (!C.Accel.empty()) {
            EXPECT_TRUE(win::SendMessage(Spin, UDM_SETACCEL, C.Accel.size(),
                                         reinterpret_cast<win::LPARAM>(C.Accel.data())));
        }
        Press(Spin, 8, 3);
        // The hold is walked in 50 ms ticks. 1100 gives 22 ticks ending at 1100 ms, while 0 gives
        // none, leaving only the step taken on the press.
        for (int T = 0; T < C.HeldMs; T += 50)
            Clock.Advance(50);
        Release(Spin, 8, 3);
        EXPECT_EQ(PositionOf(Spin), C.Expected);
    }
}

// Registers the edit class and creates a 100 x 21 edit at (10, 10) in the recording parent. Spin()
// then builds 17 x 30 up-downs with range -10,000,000..10,000,000 and makes the edit their buddy.
class UpDownBuddy : public testing::Test {
protected:
    UpDownBuddy() {
        RegisterEditClass();
        Edit = Parent.Child(EditClassName, 0, 10, 10, 100, 21);
    }
    win::HWND Spin(win::DWORD AStyle, int APos = 0) {
        const win::HWND Wnd = MakeSpin(Parent, AStyle, 17, 30, -10000000, 10000000, APos);
        // The buddy is attached after the range and position are set.
        win::SendMessage(Wnd, UDM_SETBUDDY, reinterpret_cast<win::WPARAM>(Edit), 0);
        return Wnd;
    }
    std::string Text() {
        // The zeroed buffer gives an empty string when the edit copies nothing. At most 63
        // characters fit.
        char Buffer[64] = {};
        win::GetWindowText(Edit, Buffer, int(sizeof Buffer));
        return Buffer;
    }
    // Bounds in the parent's client coordinates.
    std::string Bounds(win::HWND Wnd) {
        win::RECT R;
        win::GetWindowRect(Wnd, &R);
        win::POINT P{R.left, R.top};
        win::ScreenToClient(Parent.Handle(), &P);
        return std::to_string(P.x) + "," + std::to_string(P.y) + " " + std::to_string(R.right - R.left) +
               "x" + std::to_string(R.bottom - R.top);
    }

    TRecordingParent Parent;
    win::HWND Edit = nullptr;
};

// UDS_ALIGNRIGHT puts the 17-wide spin at the edit's right end (10 + 100 - 17 = 93) with the
// edit's height of 21, and narrows the edit to 83. UDS_ALIGNLEFT puts the spin at 10 and moves the
// edit to 27. With no alignment, both keep the bounds they were created with.
TEST_F(UpDownBuddy, TakesTheBuddysEndAndHeight) {
    const struct {
        win::DWORD Style;
        const char* SpinBounds;
        const char* EditBounds;
    } Cases[] = {
        {UDS_ALIGNRIGHT, "93,10 17x21", "10,10 83x21"},
        {UDS_ALIGNLEFT, "10,10 17x21", "27,10 83x21"},
        {0, "10,10 17x30", "10,10 100x21"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style);
        // The edit's original bounds are restored each time, because an aligned spin from the
        // previous case has narrowed or moved it.
        win::SetWindowPos(Edit, nullptr, 10, 10, 100, 21, win::SWP_NOZORDER);
        const win::HWND Wnd = Spin(C.Style);
        EXPECT_EQ(Bounds(Wnd), C.SpinBounds);
        EXPECT_EQ(Bounds(Edit), C.EditBounds);
        win::DestroyWindow(Wnd);
    }
}

TEST_F(UpDownBuddy, WritesThePositionIntoTheBuddyAndReadsItBack) {
    const struct {
        win::DWORD Style;
        int Pos;
        const char* Text;
    } Writes[] = {
        {UDS_SETBUDDYINT, 1234567, "1,234,567"},
        {UDS_SETBUDDYINT, -1000, "-1,000"},
        {UDS_SETBUDDYINT, 999, "999"},
        {UDS_SETBUDDYINT | UDS_NOTHOUSANDS, 1234567, "1234567"},
        {0, 1234, ""},
    };
    for (const auto& C : Writes) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " pos " << C.Pos);
        // The text is blanked first, so the case without UDS_SETBUDDYINT shows that nothing was
        // written.
        win::SetWindowText(Edit, "");
        const win::HWND Wnd = Spin(C.Style);
        win::SendMessage(Wnd, UDM_SETPOS32, 0, win::LPARAM(C.Pos));
        EXPECT_EQ(Text(), C.Text);
        win::DestroyWindow(Wnd);
    }
    // Reads: separators are accepted. A value beyond the range comes back clamped to 10,000,000
    // without an error. Text that cannot be parsed, or no text at all, sets the error flag.
    const win::HWND Wnd = Spin(UDS_SETBUDDYINT, 5);
    const struct {
        const char* Text;
        int Pos;
        bool Error;
    } Reads[] = {{"12,345", 12345, false},
                 {"-7", -7, false},
                 {"25,000,000", 10000000, false},
                 {"abc", 10000000, true},
                 {"", 10000000, true}};
    for (const auto& C : Reads) {
        SCOPED_TRACE(C.Text);
        win::SetWindowText(Edit, C.Text);
        // Error starts at -1, so each read must write it: zero on success, nonzero on failure.
        win::BOOL Error = -1;
        EXPECT_EQ(win::SendMessage(Wnd, UDM_GETPOS32, 0, reinterpret_cast<win::LPARAM>(&Error)), C.Pos);
        EXPECT_EQ(Error != 0, C.Error);
        // The 16-bit UDM_GETPOS reports the same failure through its high word.
        EXPECT_EQ(win::HIWORD(win::DWORD(win::SendMessage(Wnd, UDM_GETPOS, 0, 0))) != 0, C.Error);
    }
    // Base 16 writes and reads hex digits.
    win::SendMessage(Wnd, UDM_SETBASE, 16, 0);
    // In base 16, 255 is written as "0xFF", and "0x1A" reads back as 26.
    win::SendMessage(Wnd, UDM_SETPOS32, 0, 255);
    EXPECT_EQ(Text(), "0xFF");
    win::SetWindowText(Edit, "0x1A");
    EXPECT_EQ(win::SendMessage(Wnd, UDM_GETPOS32, 0, 0), 26);
    win::SendMessage(Wnd, UDM_SETBASE, 10, 0);
    // A step starts from what the buddy says.
    win::SetWindowText(Edit, "41");
    // A press on the upper half steps from the buddy's 41, not from the 26 held before the text
    // changed.
    Press(Wnd, 8, 3);
    Release(Wnd, 8, 3);
    EXPECT_EQ(Text(), "42");
}

TEST_F(UpDownBuddy, ArrowKeysInTheBuddyStepOnlyWithArrowKeys) {
    // The first style lets the buddy's arrow keys step the spin; the second does not.
    for (const win::DWORD Style : {UDS_SETBUDDYINT | UDS_ARROWKEYS, UDS_SETBUDDYINT}) {
        SCOPED_TRACE(testing::Message() << "style " << Style);
        Parent.Log.clear();
        const win::HWND Wnd = Spin(Style, 5);
        // Up, up, down is a net +1 from 5, and three steps at two entries each give 6 entries.
        // Without UDS_ARROWKEYS neither count moves.
        win::SendMessage(Edit, win::WM_KEYDOWN, win::VK_UP, 0);
        win::SendMessage(Edit, win::WM_KEYDOWN, win::VK_UP, 0);
        win::SendMessage(Edit, win::WM_KEYDOWN, win::VK_DOWN, 0);
        const bool Keys = Style & UDS_ARROWKEYS;
        EXPECT_EQ(PositionOf(Wnd), Keys ? 6 : 5);
        // Each step: the notice and the scroll (the edit's own commands aside).
        const auto Steps = std::count_if(Parent.Log.begin(), Parent.Log.end(), [](const std::string& E) {
            return E.find("COMMAND") == std::string::npos;
        });
        EXPECT_EQ(Steps, Keys ? 6 : 0);
        // Gone with its up-down: the buddy keeps its keys to itself again.
        win::DestroyWindow(Wnd);
        // With its up-down destroyed, an up arrow in the edit must leave "5" unchanged.
        win::SetWindowText(Edit, "5");
        win::SendMessage(Edit, win::WM_KEYDOWN, win::VK_UP, 0);
        EXPECT_EQ(Text(), "5");
    }
}

// --- TUpDown ------------------------------------------------------------------------------------

struct TSpinSink : rtl::TObject {
    std::vector<std::string> Events;
    bool Allow = true;
    // Records each call and answers with Allow, so a test can veto the change.
    void Changing(rtl::TObject*, bool& AAllow) {
        Events.push_back("changing");
        AAllow = Allow;
    }
    // Records "next" for btNext and "prev" for any other button.
    void Click(rtl::TObject*, TUDBtnType AButton) { Events.push_back(AButton == btNext ? "next" : "prev"); }
};

// With max 20 and increment 5, a press on the upper half takes 10 to 15 and one at row 18 takes it
// back to 10. The vetoed press leaves 10. OnChanging fires before every attempt, and OnClick only
// after the allowed ones: three changings, two clicks.
TEST(UpDown, StepsByTheIncrementAndTellsWhichHalf) {
    vcl::TForm* Form = MakeForm();
    auto* Spin = rtl::Create<TUpDown>(Form);
    Spin->SetBounds(10, 10, 17, 21);
    Spin->SetParent(Form);
    Spin->SetMax(20);
    Spin->SetIncrement(5);
    Spin->SetPosition(10);
    Pump();
    TSpinSink Sink;
    Spin->OnChanging = TUDChangingEvent::Make<&TSpinSink::Changing>(&Sink);
    Spin->OnClick = TUDClickEvent::Make<&TSpinSink::Click>(&Sink);
    Press(Spin->GetHandle(), 8, 3);
    Release(Spin->GetHandle(), 8, 3);
    EXPECT_EQ(Spin->GetPosition(), 15);
    Press(Spin->GetHandle(), 8, 18);
    Release(Spin->GetHandle(), 8, 18);
    EXPECT_EQ(Spin->GetPosition(), 10);
    Sink.Allow = false;
    Press(Spin->GetHandle(), 8, 3);
    Release(Spin->GetHandle(), 8, 3);
    EXPECT_EQ(Spin->GetPosition(), 10);
    const std::vector<std::string> Expected = {"changing", "next", "changing", "prev", "changing"};
    EXPECT_EQ(Sink.Events, Expected);
    Form->Free();
}

TEST(UpDown, AssociateShowsThePositionAndFollowsItsText) {
    vcl::TForm* Form = MakeForm();
    auto* Edit = rtl::Create<TEdit>(Form);
    Edit->SetBounds(10, 10, 100, 21);
    Edit->SetParent(Form);
    auto* Spin = rtl::Create<TUpDown>(Form);
    Spin->SetParent(Form);
    Spin->SetMax(5000);
    Spin->SetIncrement(1000);
    Spin->SetPosition(1500);
    Spin->SetAssociate(Edit);
    Pump();
    // The associate shows 1500 with a separator. The spin sits at the edit's right end (left 93),
    // takes its height of 21 and narrows it to 83.
    EXPECT_EQ(Edit->GetText(), "1,500");
    EXPECT_EQ(Spin->GetLeft(), 93);
    EXPECT_EQ(Spin->GetHeight(), 21);
    EXPECT_EQ(Edit->GetWidth(), 83);
    Press(Spin->GetHandle(), 8, 3);
    Release(Spin->GetHandle(), 8, 3);
    EXPECT_EQ(Edit->GetText(), "2,500");
    // Setting the associate's text sets the position, and an up arrow in the associate adds the
    // 1000 increment: 42 becomes 1,042.
    Edit->SetText("42");
    EXPECT_EQ(Spin->GetPosition(), 42);
    win::SendMessage(Edit->GetHandle(), win::WM_KEYDOWN, win::VK_UP, 0);
    EXPECT_EQ(Edit->GetText(), "1,042");
    Spin->SetThousands(false); // recreates the window: the associate is not narrowed twice
    Spin->SetPosition(3000);
    EXPECT_EQ(Edit->GetText(), "3000");
    // After the recreation, the associate keeps width 83 and the spin stays at 93.
    EXPECT_EQ(Edit->GetWidth(), 83);
    EXPECT_EQ(Spin->GetLeft(), 93);
    // Freeing the associate leaves the spin on its own.
    Edit->Free();
    EXPECT_EQ(Spin->GetAssociate(), nullptr);
    Spin->SetPosition(10);
    EXPECT_EQ(Spin->GetPosition(), 10);
    Form->Free();
}

// Switching to horizontal gives a 25 x 17 control with UDS_HORZ in its window style, and position
// 42 survives the switch.
TEST(UpDown, OrientationSwapsTheSidesAndKeepsThePosition) {
    vcl::TForm* Form = MakeForm();
    auto* Spin = rtl::Create<TUpDown>(Form);
    Spin->SetParent(Form);
    Spin->SetPosition(42);
    Spin->SetOrientation(udHorizontal);
    EXPECT_EQ(Spin->GetWidth(), 25);
    EXPECT_EQ(Spin->GetHeight(), 17);
    EXPECT_TRUE(win::GetWindowLong(Spin->GetHandle(), win::GWL_STYLE) & UDS_HORZ);
    EXPECT_EQ(Spin->GetPosition(), 42);
    Form->Free();
}

} // namespace
