// tests/platform/vcl/stdctrls/UpDownControlTest.cpp
// The up-down window: which half steps, the notices and their order, limits, the veto, the
// press-and-hold repeat; TUpDown's increment and events.
#include "BarsTestSupport.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/UpDownControl.h"

using namespace vcl;
using namespace barstest;

namespace {

win::HWND MakeSpin(TRecordingParent& AParent, win::DWORD AStyle, int AWidth, int AHeight, int ALow, int AHigh,
                   int APos) {
    const win::HWND Spin = AParent.Child(UpDownClassName, AStyle, 10, 10, AWidth, AHeight);
    win::SendMessage(Spin, UDM_SETRANGE32, win::WPARAM(ALow), win::LPARAM(AHigh));
    win::SendMessage(Spin, UDM_SETPOS32, 0, win::LPARAM(APos));
    return Spin;
}

int PositionOf(win::HWND Spin) {
    return int(win::SendMessage(Spin, UDM_GETPOS32, 0, 0));
}

struct PressCase {
    win::DWORD Style;
    int Width, Height, X, Y;
    int Start;
    std::vector<std::string> Log;
    int Position;
};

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
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " at (" << C.X << ", " << C.Y << ") from "
                                        << C.Start);
        TRecordingParent Parent;
        const win::HWND Spin = MakeSpin(Parent, C.Style, C.Width, C.Height, 0, 10, C.Start);
        Press(Spin, C.X, C.Y);
        Release(Spin, C.X, C.Y);
        EXPECT_EQ(Parent.Log, C.Log);
        EXPECT_EQ(PositionOf(Spin), C.Position);
        EXPECT_EQ(win::GetCapture(), nullptr);
    }
}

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

TEST(UpDownControl, HeldPressRepeatsAfterHalfASecondEveryFiftyMilliseconds) {
    TFakeClock Clock;
    TRecordingParent Parent;
    const win::HWND Spin = MakeSpin(Parent, 0, 17, 21, 0, 100, 5);
    Press(Spin, 8, 3);
    for (int I = 0; I < 12; ++I)
        Clock.Advance(50);
    Release(Spin, 8, 3);
    Clock.Advance(500);
    std::vector<std::string> Steps;
    for (const std::string& E : Parent.Log)
        if (E.find("VSCROLL") != std::string::npos)
            Steps.push_back(E);
    const std::vector<std::string> Expected = {"0 VSCROLL 4 6", "500 VSCROLL 4 7", "550 VSCROLL 4 8",
                                               "600 VSCROLL 4 9"};
    EXPECT_EQ(Steps, Expected);
}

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

// --- TUpDown ------------------------------------------------------------------------------------

struct TSpinSink : rtl::TObject {
    std::vector<std::string> Events;
    bool Allow = true;
    void Changing(rtl::TObject*, bool& AAllow) {
        Events.push_back("changing");
        AAllow = Allow;
    }
    void Click(rtl::TObject*, TUDBtnType AButton) { Events.push_back(AButton == btNext ? "next" : "prev"); }
};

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
