// tests/orvanta/ovGPSliderTest.cpp
// The slider: its value contract with OnChange after the paint, the layout it keeps for hit tests,
// pixels of the demo's slider, and the user's input: drags, clicks, wheel, keys and focus.
#include "orvanta/ovGPMeters.h"

#include "MeterTestSupport.h"
#include "demo/DemoMeter.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Rtti.h"
#include "platform/vcl/FormReader.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Input.h"
#include "platform/win/backends/HeadlessBackend.h"
#include "support/Golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using demotest::Capture;
using demotest::Rgb;
using gdip::TGPCall;
using gdip::TGPCallRecorder;
using gdip::TGPOp;
using metertest::ExpectArgs;

// Out-of-range inputs: the setters are fed NaN and both infinities to show which of them are
// clamped and which are ignored.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Opens up the protected layout for the tests: TrackR and ThumbR are read after a paint, FDown
// tells whether a press started a drag, and IsReadOnly is answered from a plain field so a test
// can flip it before sending input.
class TTestSlider : public TovGPSlider {
    RTL_CLASS(TTestSlider, TovGPSlider)
public:
    explicit TTestSlider(rtl::TComponent* AOwner) : TovGPSlider(AOwner) {}
    using TovGPSlider::ChangeScale;
    // The rectangles are only meaningful after a paint has laid the slider out; NewDemoSlider
    // repaints once so presses can be aimed at them.
    const gdip::TGPRectF& Track() const { return TrackR; }
    const gdip::TGPRectF& Thumb() const { return ThumbR; }
    bool Dragging() const { return FDown; }
    // Read through IsReadOnly on every input; the default false leaves the slider interactive.
    bool ReadOnly = false;

protected:
    bool IsReadOnly() override { return ReadOnly; }
};

RTL_DESCRIBE(TTestSlider, B) {}

// Orders a rectangle as X, Y, Width, Height, the same order ExpectArgs compares against a recorded
// call's arguments.
std::vector<float> Args(const gdip::TGPRectF& R) {
    return {R.X, R.Y, R.Width, R.Height};
}

// Packs client coordinates the way mouse messages carry them in LPARAM.
win::LPARAM At(int X, int Y) {
    return win::MAKELPARAM(X, Y);
}

// Zeroes the key in an OnKeyDown handler, so the slider's own key handling receives key 0 and must
// do nothing.
struct TKeyEater {
    void Eat(rtl::TObject*, win::WORD& AKey, vcl::TShiftState) { AKey = 0; }
};

// Each test gets a 700x500 host form; Log collects the slider's events and colour-handler calls by
// name, in the order they happen.
class Slider : public testing::Test {
protected:
    demotest::TMeterForm Host{700, 500};
    metertest::TColorLog Log;

    // Face layers are turned off so every paint runs the draw calls and the colour events reach
    // the log; the log is cleared so set-up paints are not counted.
    TTestSlider* NewSlider(const demotest::TDemoBounds& ABounds = {0, 0, 250, 50}) {
        auto* S = Host.AddControl<TTestSlider>(ABounds);
        // The call logs read every step; the pixel tests keep the face on.
        S->SetFaceLayers(false);
        S->SetTransparentBackground(false);
        S->SetColor(vcl::clWhite);
        Log.WatchSlider(S);
        Log.Events.clear();
        return S;
    }
    // The demo's slider at its size, from 500.
    TTestSlider* NewDemoSlider() {
        // 256x32 is the demo's size; the paint after configuring fills in Track and Thumb before
        // any hit test, and clearing the log leaves each test with only its own events.
        TTestSlider* S = NewSlider({0, 0, 256, 32});
        demotest::ConfigureDemoSlider(S);
        S->RePaintControl();
        Log.Events.clear();
        return S;
    }
    // The events, each paint written "paint".
    std::vector<std::string> Story() const {
        // Thumb events are dropped and each Progress event becomes "paint", so one paint counts
        // once: {"Progress", "Thumb", "Change"} reads as {"paint", "Change"}.
        std::vector<std::string> Result;
        for (const std::string& E : Log.Events)
            if (E != "Thumb")
                Result.push_back(E == "Progress" ? "paint" : E);
        return Result;
    }
    // The progress colour is asked for once per paint, so its count is the paint count.
    int Paints() const { return Log.Count("Progress"); }

    // The held-button flag follows the message: MK_RBUTTON for a right press, MK_LBUTTON
    // otherwise.
    static void Press(TTestSlider* S, int X, int Y, win::UINT AMsg = win::WM_LBUTTONDOWN) {
        S->Perform(AMsg, AMsg == win::WM_RBUTTONDOWN ? win::MK_RBUTTON : win::MK_LBUTTON, At(X, Y));
    }
    static void Move(TTestSlider* S, int X, int Y, win::WPARAM AKeys = win::MK_LBUTTON) {
        S->Perform(win::WM_MOUSEMOVE, AKeys, At(X, Y));
    }
    // A release carries no held buttons, matching what the system sends after the button goes up.
    static void Release(TTestSlider* S, int X, int Y, win::UINT AMsg = win::WM_LBUTTONUP) {
        S->Perform(AMsg, 0, At(X, Y));
    }
};

// Each case starts from a slider with range 0 to 1000 holding Stored, then runs Act.
// SetValue(1200) clamps to 1000, paints once and fires one OnChange; repeating it at 1000 clamps
// to the same value and does nothing. Narrowing the range drags the value along (500 becomes 400
// or 600) with no OnChange and one to nine paints. A NaN minimum is ignored.
TEST_F(Slider, ValueContractFiresOnChangeAfterThePaint) {
    struct {
        const char* Name;
        double Stored;
        std::function<void(TTestSlider*)> Act;
        double Expected;
        int MinPaints, MaxPaints, Changes;
    } const Cases[] = {
        {"1200", 500, [](TTestSlider* S) { S->SetValue(1200); }, 1000, 1, 1, 1},
        {"1200 again", 1000, [](TTestSlider* S) { S->SetValue(1200); }, 1000, 0, 0, 0},
        {"-Inf", 500, [](TTestSlider* S) { S->SetValue(-Inf); }, 0, 1, 1, 1},
        {"MaxValue 400", 500, [](TTestSlider* S) { S->SetMaxValue(400); }, 400, 1, 9, 0},
        {"MinValue 600", 500, [](TTestSlider* S) { S->SetMinValue(600); }, 600, 1, 9, 0},
        {"MinValue NaN", 500, [](TTestSlider* S) { S->SetMinValue(NaN); }, 500, 0, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestSlider* S = NewSlider();
        // The maximum is raised before the value is stored, so 500 and 1000 are not clamped by the
        // default range; the -Inf case landing on 0 shows the default minimum.
        S->SetMaxValue(1000);
        S->SetValue(C.Stored);
        // Only the events of Act itself are counted.
        Log.Events.clear();
        C.Act(S);
        EXPECT_EQ(S->GetValue(), C.Expected);
        EXPECT_GE(Paints(), C.MinPaints);
        EXPECT_LE(Paints(), C.MaxPaints);
        EXPECT_EQ(Log.Count("Change"), C.Changes);
        // Whenever OnChange fires, exactly one paint has come before it and nothing else.
        if (C.Changes) {
            EXPECT_EQ(Story(), (std::vector<std::string>{"paint", "Change"}));
        }
        S->Free();
    }
}

// A step of 0, NaN, Inf or -1 is each rejected, leaving 1. 21 scale steps, 0 sub-steps and a zero
// tick width are also rejected, keeping 10, 5 and 2, and none of these rejected settings paints.
// Scaling by 3/2 turns TicksWidth 2 into 3.
TEST_F(Slider, OutOfRangeSettingsAreIgnoredAndWidthsScale) {
    TTestSlider* S = NewDemoSlider();
    for (const double Step : {0.0, NaN, Inf, -1.0})
        S->SetValueChangeStep(Step);
    EXPECT_EQ(S->GetValueChangeStep(), 1);
    S->SetScaleSteps(21);
    S->SetScaleSubSteps(0);
    S->SetTicksWidth(0);
    EXPECT_EQ(S->GetScaleSteps(), 10);
    EXPECT_EQ(S->GetScaleSubSteps(), 5);
    EXPECT_EQ(S->GetTicksWidth(), 2);
    EXPECT_EQ(Paints(), 0);
    S->ChangeScale(3, 2, false);
    EXPECT_EQ(S->GetTicksWidth(), 3);
    EXPECT_EQ(S->GetTicksSmallWidth(), 2);
}

// At 500 of 0 to 1000 the progress fill is half of the 227-wide track, 113.5, so it ends at 14.5 +
// 113.5 = 128, the thumb's centre (119 + 18 / 2).
TEST_F(Slider, LayoutKeptForHitTests) {
    TTestSlider* Demo = NewDemoSlider();
    {
        TGPCallRecorder Recorder;
        Demo->RePaintControl();
        ExpectArgs(Args(Demo->Track()), {14.5f, 15, 227, 3}, "demo track");
        ExpectArgs(Args(Demo->Thumb()), {119, 7.5f, 18, 18}, "demo thumb");
        const auto Fills = Recorder.Find(TGPOp::FillRectangle);
        // Two rectangle fills: the track first, then its progress.
        ASSERT_EQ(Fills.size(), 2u);
        ExpectArgs(Fills[1]->Args, {14.5f, 15, 113.5f, 3}, "demo progress");
        // Two soft shadows, then the round thumb over them.
        std::vector<TGPOp> Tail;
        for (const TGPCall& Call : Recorder.Calls())
            if (Call.Op == TGPOp::DrawEllipse || Call.Op == TGPOp::FillEllipse)
                Tail.push_back(Call.Op);
        ASSERT_GE(Tail.size(), 3u);
        EXPECT_EQ(Tail.back(), TGPOp::FillEllipse);
        ExpectArgs(Recorder.Find(TGPOp::FillEllipse).back()->Args, {119, 7.5f, 18, 18}, "thumb");
    }
    // Sliders with default settings at the minimum value: horizontally the thumb sits at the left
    // end, vertically at the bottom. The thumb is a triangle pointing at the track (tip 17,30 over
    // the start of the horizontal track; tip 20,233 beside the bottom of the vertical one), and
    // the first major tick starts at the track's start, 17 across or 17 + 216 = 233 down.
    struct {
        const char* Name;
        demotest::TDemoBounds Bounds;
        TovGPHVMeterScalePosition Position;
        std::vector<float> Track, Thumb, Triangle, Major;
    } const Cases[] = {
        {"horizontal after",
         {0, 0, 250, 50},
         ovgpspAfterTrack,
         {17, 15, 216, 4},
         {5, 6, 24, 24},
         {5, 6, 29, 6, 17, 30},
         {17, 31, 17, 43}},
        {"vertical before",
         {0, 0, 50, 250},
         ovgpspBeforeTrack,
         {31, 17, 4, 216},
         {20, 221, 24, 24},
         {44, 221, 44, 245, 20, 233},
         {19, 233, 7, 233}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestSlider* S = NewSlider(C.Bounds);
        // Taller than wide means vertical.
        S->SetVertical(C.Bounds.Height > C.Bounds.Width);
        S->SetScalePosition(C.Position);
        TGPCallRecorder Recorder;
        S->RePaintControl();
        ExpectArgs(Args(S->Track()), C.Track, "track");
        ExpectArgs(Args(S->Thumb()), C.Thumb, "thumb");
        ExpectArgs(Recorder.Find(TGPOp::FillPolygon).at(0)->Args, C.Triangle, "thumb shape");
        // Major and minor ticks are told apart by pen colour; 11 majors are the default 10 steps
        // plus the closing tick.
        const auto Majors = metertest::WithColor(Recorder, TGPOp::DrawLine, 0x96000000);
        ASSERT_EQ(Majors.size(), 11u);
        ExpectArgs(Majors[0]->Args, C.Major, "first major tick");
        const auto Minors = metertest::WithColor(Recorder, TGPOp::DrawLine, 0x4B000000);
        ASSERT_FALSE(Minors.empty());
        if (C.Position == ovgpspAfterTrack) {
            // Args[3] is the minor tick's end y, 39, short of the major's 43.
            EXPECT_EQ(Minors[0]->Args[3], 39);
        }
        S->Free();
    }
}

// With face layers off a value change asks for the progress and thumb colours and then fires
// OnChange. On a disabled slider the thumb colour is not asked for, and the thumb centre shows
// grey 0xA0A0A0.
TEST_F(Slider, ColourEventsAndADisabledThumb) {
    TTestSlider* S = NewDemoSlider();
    S->SetValue(501);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"Progress", "Thumb", "Change"}));
    S->SetFaceLayers(true);
    S->SetEnabled(false);
    Log.Events.clear();
    S->SetValue(500);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"Progress", "Change"}));
    auto B = Capture(S);
    EXPECT_EQ(Rgb(B.get(), 128, 12), 0xA0A0A0u);
}

// The track is sampled at y 16 on both sides of the middle: left of the value it shows the
// highlight, right of it the track colour, so 1000 gives highlight on both sides and 0 gives track
// colour on both.
TEST_F(Slider, DemoSliderPixels) {
    TTestSlider* S = NewDemoSlider();
    S->SetFaceLayers(true);
    const uint32_t Highlight = 0x0078D7, Track = 0xCDCDCD;
    const struct {
        double Value;
        uint32_t Left, Right;
    } Cases[] = {{500, Highlight, Track}, {1000, Highlight, Highlight}, {0, Track, Track}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "value " << C.Value);
        S->SetValue(C.Value);
        auto B = Capture(S);
        EXPECT_EQ(Rgb(B.get(), 60, 16), C.Left);
        EXPECT_EQ(Rgb(B.get(), 200, 16), C.Right);
    }
    S->SetValue(500);
    auto B = Capture(S);
    // 128,12 is inside the thumb at 500. At 128,28, below the thumb's lower edge (7.5 + 18 =
    // 25.5), the shadow must be grey, red equal to blue and darker than 0xF0. At 128,31 the
    // background is white again.
    EXPECT_EQ(Rgb(B.get(), 128, 12), Highlight);
    const uint32_t Shadow = Rgb(B.get(), 128, 28);
    EXPECT_LT(Shadow & 0xFF, 0xF0u) << std::hex << Shadow;
    EXPECT_EQ(Shadow >> 16, Shadow & 0xFF) << "grey";
    EXPECT_EQ(Rgb(B.get(), 128, 31), 0xFFFFFFu);
}

// Min equal to Max, Min above Max, a width smaller than the thumb and a four-pixel height must
// each still produce finite arguments in every draw call and a finite thumb rectangle.
TEST_F(Slider, DegenerateSetUpsPaintOnlyFiniteGeometry) {
    const struct {
        const char* Name;
        demotest::TDemoBounds Bounds;
        double Min, Max;
    } Cases[] = {{"empty range", {0, 0, 256, 32}, 5, 5},
                 {"crossed", {0, 0, 256, 32}, 1000, 0},
                 {"too short for its thumb", {0, 0, 20, 32}, 0, 1000},
                 {"flat", {0, 0, 256, 4}, 0, 1000}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestSlider* S = NewSlider(C.Bounds);
        demotest::ConfigureDemoSlider(S);
        // The maximum is set before the minimum, so the crossed case really ends with a minimum of
        // 1000 above a maximum of 0.
        S->SetMaxValue(C.Max);
        S->SetMinValue(C.Min);
        TGPCallRecorder Recorder;
        S->RePaintControl();
        for (const TGPCall& Call : Recorder.Calls())
            EXPECT_TRUE(metertest::Finite(Call)) << gdip::FormatCall(Call);
        for (const float V : Args(S->Thumb()))
            EXPECT_TRUE(std::isfinite(V));
        S->Free();
    }
}

// Drags from 500 on the demo slider (step 1, not stepped), and the log of one.
TEST_F(Slider, DragsMoveByThePointer) {
    // Every drag starts at 500. Because 227 pixels of track span 1000, a 22-pixel drag adds 22 *
    // 1000 / 227, about 96.9. A press at 110 misses the thumb (119 to 137), so it starts no drag,
    // and with JumpWhenClick off it moves nothing. Past the end the value stops at 1000; with no
    // release there is no OnLastChange.
    struct {
        const char* Name;
        std::function<void(TTestSlider*)> Gesture;
        double Value;
        int Changes, LastChanges;
    } const Cases[] = {
        {"drag",
         [](TTestSlider* S) {
             Press(S, 128, 16);
             Move(S, 150, 16);
             Release(S, 150, 16);
         },
         500 + 22 * 1000 / 227.0, 1, 1},
        {"click on the thumb",
         [](TTestSlider* S) {
             Press(S, 128, 16);
             Release(S, 128, 16);
         },
         500, 0, 0},
        {"press beside the thumb",
         [](TTestSlider* S) {
             Press(S, 110, 16);
             Move(S, 150, 16);
             Release(S, 150, 16);
         },
         500, 0, 0},
        {"past the end",
         [](TTestSlider* S) {
             Press(S, 128, 16);
             Move(S, 400, 16);
         },
         1000, 1, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestSlider* S = NewDemoSlider();
        C.Gesture(S);
        EXPECT_NEAR(S->GetValue(), C.Value, 1e-9);
        EXPECT_EQ(Log.Count("Change"), C.Changes);
        EXPECT_EQ(Log.Count("LastChange"), C.LastChanges);
        // The value follows the pointer before OnMouseMove runs, so Change comes before MouseMove;
        // OnLastChange comes after the release and its paint.
        if (std::string(C.Name) == "drag") {
            EXPECT_EQ(Story(), (std::vector<std::string>{"MouseDown", "paint", "paint", "Change", "MouseMove",
                                                         "MouseUp", "paint", "LastChange"}));
        }
        S->Free();
    }
}

// Past the end the pointer runs ahead of the thumb; coming back it moves nothing until it reaches
// the thumb's far edge again.
TEST_F(Slider, APointerBehindTheThumbMovesNothing) {
    // At 1000 the thumb's centre is at 14.5 + 227 = 241.5. Every pixel from 389 down to 251 is
    // sent so that none is skipped, and none of them changes the value; 250 moves it back by one
    // pixel's worth, 1000 / 227, about 4.4.
    TTestSlider* S = NewDemoSlider();
    Press(S, 128, 16);
    Move(S, 400, 16);
    Move(S, 390, 16);
    for (int X = 389; X >= 251; --X)
        Move(S, X, 16);
    EXPECT_EQ(S->GetValue(), 1000);
    EXPECT_EQ(Log.Count("Change"), 1);
    Move(S, 250, 16);
    EXPECT_NEAR(S->GetValue(), 1000 - 1000 / 227.0, 1e-9);
    EXPECT_EQ(Log.Count("Change"), 2);
    Release(S, 250, 16);
    EXPECT_EQ(Log.Count("LastChange"), 1);
}

// With step 10 and stepped drags, 22 pixels give 596.9, shown as 600; 23 pixels give 601.3, still
// 600, so no second change; 27 pixels give 618.9, shown as 620.
TEST_F(Slider, SteppedDragsAndJumpsSnapToTheStep) {
    TTestSlider* S = NewDemoSlider();
    S->SetValueChangeStep(10);
    S->SetValueChangeWithStep(true);
    Press(S, 128, 16);
    std::vector<double> Values;
    for (const int X : {150, 151, 155}) {
        Move(S, X, 16);
        Values.push_back(S->GetValue());
    }
    EXPECT_EQ(Values, (std::vector<double>{600, 600, 620}));
    EXPECT_EQ(Log.Count("Change"), 2);
    Release(S, 155, 16);

    // A jump to x 200 is (200 - 14.5) / 227 * 1000, about 817.2. It lands on a multiple of the
    // step even with stepped drags off: 817 for step 1, 820 for step 10. A jump fires one OnChange
    // and one OnLastChange.
    for (const auto& [Step, Expected] : {std::pair{1.0, 817.0}, std::pair{10.0, 820.0}}) {
        TTestSlider* J = NewDemoSlider();
        J->SetJumpWhenClick(true);
        J->SetValueChangeStep(Step);
        Press(J, 200, 16);
        Release(J, 200, 16);
        EXPECT_EQ(J->GetValue(), Expected);
        EXPECT_EQ(Log.Count("Change"), 1);
        EXPECT_EQ(Log.Count("LastChange"), 1);
        J->Free();
    }
}

// The thumb covers x 119 to 137 and y 7.5 to 25.5. The corner pixels 119,8 and 136,25 grab it; the
// pixels just outside each edge (137, 118, y 7, y 26) do not. On the 20-pixel slider a press at
// its centre starts no drag.
TEST_F(Slider, OnlyThePaintedThumbStartsADrag) {
    const struct {
        int X, Y;
        bool Drags;
    } Cases[] = {{119, 8, true},   {136, 25, true}, {137, 16, false},
                 {118, 16, false}, {128, 7, false}, {128, 26, false}};
    TTestSlider* S = NewDemoSlider();
    for (const auto& C : Cases) {
        Press(S, C.X, C.Y);
        EXPECT_EQ(S->Dragging(), C.Drags) << C.X << "," << C.Y;
        Release(S, C.X, C.Y);
    }
    TTestSlider* Tiny = NewSlider({0, 0, 20, 32});
    demotest::ConfigureDemoSlider(Tiny);
    Press(Tiny, 10, 16);
    EXPECT_FALSE(Tiny->Dragging());
}

// Every drag holds the capture, so a right-button drag released outside ends; losing the capture
// ends a drag as a release would.
TEST_F(Slider, DragsEndWithTheirCapture) {
    // A right-button press on the thumb takes the capture. Releasing far outside the control still
    // ends the drag, so the later move with no buttons leaves the value at the 22-pixel result.
    TTestSlider* S = NewDemoSlider();
    Press(S, 128, 16, win::WM_RBUTTONDOWN);
    EXPECT_TRUE(S->GetMouseCapture());
    Move(S, 150, 16, win::MK_RBUTTON);
    Release(S, 400, 60, win::WM_RBUTTONUP);
    Move(S, 300, 16, 0);
    EXPECT_NEAR(S->GetValue(), 500 + 22 * 1000 / 227.0, 1e-9);
    EXPECT_FALSE(S->GetMouseCapture());
    EXPECT_EQ(Log.Count("LastChange"), 1);

    TTestSlider* T = NewDemoSlider();
    Press(T, 128, 16);
    Move(T, 140, 16);
    // Losing the capture ends the drag and fires OnLastChange once; the later move and release add
    // nothing.
    win::ReleaseCapture();
    EXPECT_FALSE(T->Dragging());
    EXPECT_EQ(Log.Count("LastChange"), 1);
    Move(T, 200, 16);
    Release(T, 200, 16);
    EXPECT_EQ(Log.Count("LastChange"), 1);
}

// Wheel and arrow keys first round the value to the step, then add or subtract one step, clamped
// to the range. 497 rounds to 500, so wheel up (+120) gives 490 and wheel down gives 510. Ties go
// to the even multiple: 485 is taken as 480 and 495 as 500. At either end the value stays put, and
// Home changes nothing. Each real change fires one OnChange and one OnLastChange.
TEST_F(Slider, WheelAndArrowKeysStepFromTheSnappedValue) {
    const struct {
        double Step, From;
        win::UINT Msg;
        int Arg;
        double Expected;
    } Cases[] = {
        {10, 497, win::WM_MOUSEWHEEL, 120, 490},       {10, 497, win::WM_MOUSEWHEEL, -120, 510},
        {10, 485, win::WM_KEYDOWN, win::VK_LEFT, 470}, {10, 485, win::WM_KEYDOWN, win::VK_RIGHT, 490},
        {10, 495, win::WM_KEYDOWN, win::VK_DOWN, 490}, {10, 0, win::WM_KEYDOWN, win::VK_LEFT, 0},
        {10, 1000, win::WM_KEYDOWN, win::VK_UP, 1000}, {10, 500, win::WM_KEYDOWN, win::VK_HOME, 500},
        {1, 500, win::WM_MOUSEWHEEL, 120, 499},        {1, 500, win::WM_MOUSEWHEEL, -120, 501},
    };
    TTestSlider* S = NewDemoSlider();
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "from " << C.From << " message " << C.Msg << " " << C.Arg);
        S->SetValueChangeStep(C.Step);
        S->SetValue(C.From);
        Log.Events.clear();
        if (C.Msg == win::WM_MOUSEWHEEL) {
            // The wheel returns 1 to say it handled the message.
            EXPECT_EQ(S->Perform(C.Msg, win::MAKEWPARAM(0, C.Arg), 0), 1);
        } else {
            S->Perform(C.Msg, win::WPARAM(C.Arg), 0);
        }
        EXPECT_EQ(S->GetValue(), C.Expected);
        const int Changed = C.Expected != C.From;
        EXPECT_EQ(Log.Count("Change"), Changed);
        EXPECT_EQ(Log.Count("LastChange"), Changed);
    }
    // A key an OnKeyDown handler swallowed does nothing.
    TKeyEater Eater;
    // The handler empties the key before the slider acts, so the right arrow neither moves the
    // value nor logs an event.
    S->OnKeyDown = vcl::TKeyEvent::Make<&TKeyEater::Eat>(&Eater);
    S->SetValue(500);
    Log.Events.clear();
    S->Perform(win::WM_KEYDOWN, win::VK_RIGHT, 0);
    EXPECT_EQ(S->GetValue(), 500);
    EXPECT_TRUE(Log.Events.empty());
}

// While IsReadOnly answers true, drags, the wheel and the arrows are ignored. SetValue from code
// still fires OnChange, and so does a jump click once JumpWhenClick is on.
TEST_F(Slider, AReadOnlySliderTakesOnlyCodeAndJumps) {
    TTestSlider* S = NewDemoSlider();
    S->ReadOnly = true;
    Press(S, 128, 16);
    Move(S, 150, 16);
    Release(S, 150, 16);
    S->Perform(win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, 120), 0);
    S->Perform(win::WM_KEYDOWN, win::VK_RIGHT, 0);
    EXPECT_EQ(S->GetValue(), 500);
    EXPECT_EQ(Log.Count("Change"), 0);
    S->SetValue(300);
    EXPECT_EQ(Log.Count("Change"), 1);
    S->SetJumpWhenClick(true);
    Press(S, 200, 16);
    Release(S, 200, 16);
    EXPECT_GT(S->GetValue(), 300);
    EXPECT_EQ(Log.Count("Change"), 2);
}

// ---------------------------------------------------------------------------------------------
// Focus

// Keys as a user types them: through the input queue and the application's message loop.
void Type(int AKey) {
    // Keys go through the headless input queue and ProcessMessages, so they reach whichever
    // control holds the focus, as typed keys would, instead of being sent to one control.
    win::GetHeadlessBackend()->PressKey(AKey);
    win::GetHeadlessBackend()->ReleaseKey(AKey);
    vcl::Application()->ProcessMessages();
}

// S is the demo slider, left at its default focus setting, between two focusable sliders; First
// holds the focus when each test starts.
class SliderFocus : public Slider {
protected:
    // Two focusable sliders round the one under test, in tab order.
    void SetUp() override {
        First = NewSlider({0, 100, 250, 50});
        First->SetCanFocused(true);
        S = NewDemoSlider();
        Last = NewSlider({0, 200, 250, 50});
        Last->SetCanFocused(true);
        First->SetFocus();
        Log.Events.clear();
    }
    TTestSlider* First = nullptr;
    TTestSlider* S = nullptr;
    TTestSlider* Last = nullptr;
};

TEST_F(SliderFocus, NotFocusableByDefault) {
    // Without CanFocused the slider has no tab stop, and a press on it leaves the focus where it
    // was.
    EXPECT_FALSE(S->GetTabStop());
    Press(S, 128, 16);
    Release(S, 128, 16);
    EXPECT_TRUE(First->Focused());
    Type(win::VK_TAB);
    EXPECT_TRUE(Last->Focused()) << "Tab skips the slider";
    // Focused in code it still draws no focus frame, and the arrows stay the form's.
    S->SetFocus();
    // No focus frame is drawn, so the corner pixel is not the black dot.
    EXPECT_NE(Rgb(Capture(S).get(), 0, 0), 0u);
    Type(win::VK_RIGHT);
    EXPECT_EQ(S->GetValue(), 500);
}

// CanFocused gives the slider a tab stop. The MouseDown handler checks that the focus arrived
// before the press was reported. The drag leaves a fraction (22 pixels give about 596.9); the
// right arrow rounds it and adds step 1, ending on a whole number above 597.
TEST_F(SliderFocus, AFocusableSliderTakesTheFocusBeforeThePress) {
    S->SetCanFocused(true);
    EXPECT_TRUE(S->GetTabStop());
    bool FocusedAtPress = false;
    Log.OnMouseDown = [&] { FocusedAtPress = S->Focused(); };
    Press(S, 128, 16);
    Move(S, 150, 16);
    Release(S, 150, 16);
    EXPECT_TRUE(FocusedAtPress);
    EXPECT_GT(S->GetValue(), 500);
    Type(win::VK_RIGHT);
    EXPECT_TRUE(S->Focused());
    EXPECT_EQ(S->GetValue(), std::nearbyint(S->GetValue()));
    EXPECT_GT(S->GetValue(), 597);

    // GDI text mode dots the frame on the canvas, from the corner.
    S->SetFaceLayers(true);
    auto Focused = Capture(S);
    // The dotted frame starts at the corner: 0,0 is black and the pixel beside it matches the
    // background below it.
    EXPECT_EQ(Rgb(Focused.get(), 0, 0), 0u);
    EXPECT_EQ(Rgb(Focused.get(), 1, 0), Rgb(Focused.get(), 1, 2)) << "the dot's neighbour is background";
    // Losing the focus must rebuild the kept face, or the dot would stay painted.
    const unsigned Builds = S->GetFaceBuilds();
    First->SetFocus();
    EXPECT_FALSE(S->Focused());
    EXPECT_GT(S->GetFaceBuilds(), Builds);
    EXPECT_NE(Rgb(Capture(S).get(), 0, 0), 0u);

    // GDI+ text mode draws it with the graphics.
    S->SetDrawTextMode(ovdtmGDIPlus);
    S->SetFaceLayers(false);
    S->SetFocus();
    TGPCallRecorder Recorder;
    S->RePaintControl();
    int Dotted = 0;
    // Counts calls drawn with a 1-pixel, opaque black, dotted pen.
    for (const TGPCall& Call : Recorder.Calls())
        if (Call.Pen && Call.Pen->DashStyle == gdip::DashStyleDot && Call.Pen->Color == 0xFF000000 &&
            Call.Pen->Width == 1)
            ++Dotted;
    EXPECT_GT(Dotted, 0) << Recorder.Dump();
}

// Passes the focus on to another control as soon as it gets it.
class TFocusPasser {
public:
    // Called from OnEnter, so the focus moves on before the press is handled.
    void Enter(rtl::TObject*) { Target->SetFocus(); }
    vcl::TWinControl* Target = nullptr;
};

// The press makes S take the focus, but OnEnter hands it on to Last. Because S is not focused
// after that, the press is dropped: there is no drag and no OnMouseDown.
TEST_F(SliderFocus, APressThatLeavesTheSliderUnfocusedIsDropped) {
    S->SetCanFocused(true);
    TFocusPasser Passer{Last};
    S->OnEnter = rtl::TNotifyEvent::Make<&TFocusPasser::Enter>(&Passer);
    Press(S, 128, 16);
    EXPECT_TRUE(Last->Focused());
    EXPECT_FALSE(S->Dragging());
    EXPECT_EQ(Log.Count("MouseDown"), 0);
}

// ---------------------------------------------------------------------------------------------
// Streaming

// A form with the three controls; its change handler reads a meter streamed after the slider.
class TMetersSliderForm : public vcl::TForm {
    RTL_CLASS(TMetersSliderForm, vcl::TForm)
public:
    explicit TMetersSliderForm(rtl::TComponent* AOwner) : vcl::TForm(AOwner) {}
    TovGPMeter120* Meter120 = nullptr;
    TovGPSlider* Duration = nullptr;
    TovGPHVMeter* VMeter = nullptr;
    int Changes = 0;

    // Reads VMeter, so it must not run while the form is streaming, before VMeter is assigned.
    void DurationChange(rtl::TObject*) {
        ++Changes;
        VMeter->SetValue(Duration->GetValue() / 1000);
    }
};

// Publishes the three fields and the handler by name, so the form reader can bind the streamed
// components and the OnChange handler to them.
RTL_DESCRIBE(TMetersSliderForm, B) {
    B.Field("Meter120", &TMetersSliderForm::Meter120)
        .Field("Duration", &TMetersSliderForm::Duration)
        .Field("VMeter", &TMetersSliderForm::VMeter)
        .Method<&TMetersSliderForm::DurationChange>("DurationChange");
}

TEST(MetersSliderForm, TheUnitRegistersItsClassesAtStartUp) {
    // Looks each class up by name, as the form reader must.
    for (const char* Name : {"TovGPMeter120", "TovGPHVMeter", "TovGPSlider"})
        EXPECT_NE(rtl::GetClass(Name), nullptr) << Name;
}

// While the form is read from the TMETERSSLIDER resource, the slider's OnChange is attached but
// not fired, so the value 500 arrives without calling the handler.
TEST(MetersSliderForm, StreamsWithoutHandlersShowsAndTakesValuesByName) {
    demotest::UseHeadlessScreen();
    rtl::Owned<TMetersSliderForm> Form(rtl::Create<TMetersSliderForm>(nullptr));
    ASSERT_TRUE(vcl::ReadComponentRes("TMETERSSLIDER", Form.get()));
    ASSERT_TRUE(Form->Meter120 && Form->Duration && Form->VMeter);
    // OnChange comes before Value in the stream: the handler would have met a missing meter.
    EXPECT_EQ(Form->Changes, 0);
    EXPECT_EQ(Form->Duration->GetValue(), 500);
    EXPECT_TRUE(Form->Duration->OnChange);
    EXPECT_EQ(Form->Meter120->GetScaleSections()->Count(), 1);
    EXPECT_EQ(Form->VMeter->GetMinValue(), -1);
    EXPECT_EQ(Form->Meter120->GetHeight(), 116);

    Form->Show();
    EXPECT_EQ(Rgb(Capture(Form->Duration).get(), 128, 12), 0x0078D7u);

    const struct {
        rtl::TObject* Control;
        double Write;
        std::function<double()> Read;
    } Cases[] = {
        {Form->Meter120, 42.5, [&] { return Form->Meter120->GetValue(); }},
        {Form->VMeter, 0.25, [&] { return Form->VMeter->GetValue(); }},
        {Form->Duration, 750, [&] { return Form->Duration->GetValue(); }},
    };
    for (const auto& C : Cases) {
        // Each control's Value is written through RTTI by property name, as a form designer or
        // streaming would.
        const rtl::TRttiProperty* Value = rtl::FindProperty(C.Control->ClassType(), "Value");
        ASSERT_NE(Value, nullptr);
        Value->SetValue(C.Control, rtl::TValue::From(C.Write));
        EXPECT_EQ(C.Read(), C.Write);
    }
    // Only the Duration write fires OnChange. Its handler sets VMeter to 750 / 1000, replacing the
    // 0.25 written earlier, which is why the VMeter case comes before the Duration case.
    EXPECT_EQ(Form->Changes, 1);
    EXPECT_EQ(Form->VMeter->GetValue(), 0.75);
}

// ---------------------------------------------------------------------------------------------
// The kept face

class SliderFace : public testing::Test {
protected:
    demotest::TMeterForm Host{700, 500};
    // Each new slider goes 40 pixels below the last, starting again at the top after six.
    int Made = 0;

    // The demo's slider, transparent on the form, at 500, with an invisible section; one under
    // the other as made.
    TTestSlider* Make() {
        auto* S = Host.AddControl<TTestSlider>({0, (Made++ % 6) * 40, 256, 32});
        demotest::ConfigureDemoSlider(S);
        // The section starts fully transparent, so setting its alpha to 100 in the ScaleSections
        // case is a visible change.
        S->GetScaleSections()->Add()->SetColorAlpha(0);
        return S;
    }
};

TEST_F(SliderFace, EveryPropertyButValueRebuildsTheFace) {
    using C = TTestSlider;
    // Each setter below must rebuild the kept face and change the picture. The
    // TransparentBackground case sets a maroon colour first so that turning transparency off
    // shows.
    const std::vector<metertest::TFaceCase<C>> Cases = {
        {"CanFocused", [](C* S) { S->SetCanFocused(true); }},
        {"Font", [](C* S) { S->GetFont()->SetName("Tahoma"); }},
        {"TransparentBackground",
         [](C* S) { S->SetColor(vcl::clMaroon), S->SetTransparentBackground(false); }},
        {"FormatStrLabel", [](C* S) { S->SetFormatStrLabel("0.0"); }},
        {"MinValue", [](C* S) { S->SetMinValue(-1000); }},
        {"Vertical", [](C* S) { S->SetVertical(true); }},
        {"MaxValue", [](C* S) { S->SetMaxValue(2000); }},
        {"SmoothTicks", [](C* S) { S->SetSmoothTicks(false); }},
        {"ScaleSteps", [](C* S) { S->SetScaleSteps(4); }},
        {"ScaleSubSteps", [](C* S) { S->SetScaleSubSteps(1); }},
        {"ScaleSections", [](C* S) { S->GetScaleSections()->Items(0)->SetColorAlpha(100); }},
        {"ScaleDivider", [](C* S) { S->SetScaleDivider(10); }},
        {"ThumbColor", [](C* S) { S->SetThumbColor(vcl::clRed); }},
        {"ThumbDisbaledColor", [](C* S) { S->SetThumbDisbaledColor(vcl::clRed); }},
        {"ThumbShadow", [](C* S) { S->SetThumbShadow(false); }},
        {"TicksColor", [](C* S) { S->SetTicksColor(vcl::clRed); }},
        {"TicksColorAlpha", [](C* S) { S->SetTicksColorAlpha(255); }},
        {"TicksWidth", [](C* S) { S->SetTicksWidth(3); }},
        {"TicksSmallWidth", [](C* S) { S->SetTicksSmallWidth(3); }},
        {"TrackColor", [](C* S) { S->SetTrackColor(vcl::clGreen); }},
        {"TrackColorAlpha", [](C* S) { S->SetTrackColorAlpha(255); }},
        {"TrackProgressColor", [](C* S) { S->SetTrackProgressColor(vcl::clRed); }},
        {"TrackProgressColorAlpha", [](C* S) { S->SetTrackProgressColorAlpha(90); }},
        {"ShowScaleTicks", [](C* S) { S->SetShowScaleTicks(true); }},
        {"ShowScaleLabels", [](C* S) { S->SetShowScaleLabels(true); }},
        {"ShowProgressFromValue", [](C* S) { S->SetShowProgressFromValue(true); }},
        {"ProgressFromValue", [](C* S) { S->SetProgressFromValue(250); }},
        {"ScalePosition", [](C* S) { S->SetScalePosition(ovgpspAfterTrack); }},
        {"ShowProgress", [](C* S) { S->SetShowProgress(false); }},
        {"Color", [](C* S) { S->SetColor(vcl::clMaroon); }},
        {"Enabled", [](C* S) { S->SetEnabled(false); }},
    };
    // The input settings change no look.
    metertest::ExpectFaceFollowsEveryProperty<C>([this] { return Make(); }, Cases,
                                                 {"ShowHint", "Value", "JumpWhenClick", "ValueChangeStep",
                                                  "ValueChangeWithStep", "OnChange", "OnLastChange",
                                                  "OnGetProgressColor", "OnGetThumbColor"},
                                                 &Capture);
}

TEST_F(SliderFace, KeptFacePaintsWhatDirectDrawingPaints) {
    struct {
        const char* What;
        std::function<void(TTestSlider*)> Set;
    } const Cases[] = {
        {"at 0", [](TTestSlider* S) { S->SetValue(0); }},
        {"at 500", [](TTestSlider* S) { S->SetValue(500); }},
        {"at 1000", [](TTestSlider* S) { S->SetValue(1000); }},
        {"triangle with ticks",
         [](TTestSlider* S) { S->SetShowScaleTicks(true), S->SetScalePosition(ovgpspAfterTrack); }},
        {"after a resize", [](TTestSlider* S) { S->SetBounds(0, 0, 200, 40); }},
        {"at 144 ppi", [](TTestSlider* S) { S->ScaleForPPI(144); }},
    };
    // The face kept before each change is compared with a direct drawing after it, for value
    // changes, ticks with the triangle thumb, a resize and 144 ppi.
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TTestSlider* S = Make();
        S->RePaintControl();
        C.Set(S);
        EXPECT_LE(metertest::FaceAgainstDirect(S, &Capture), 1);
        S->Free();
    }
    // A transparent slider on a gradient panel: the face must also match direct drawing over a
    // background that varies.
    auto* Panel = rtl::Create<metertest::TGradientPanel>(Host.Form());
    Panel->SetParent(Host.Form());
    Panel->SetBounds(0, 300, 280, 60);
    auto* S = rtl::Create<TovGPSlider>(Host.Form());
    demotest::ConfigureDemoSlider(S);
    S->SetParent(Panel);
    S->SetBounds(9, 9, 256, 32);
    for (const double Value : {0.0, 500.0, 1000.0}) {
        SCOPED_TRACE(testing::Message() << "over a gradient at " << Value);
        S->SetValue(Value);
        EXPECT_LE(metertest::FaceAgainstDirect(S, &Capture), 1);
    }
}

// Value changes, a drag from the thumb's centre (its X plus half of 18), and a wheel step must
// each reuse the face; the build count must not move.
TEST_F(SliderFace, ValuesDragsAndWheelReuseTheFace) {
    TTestSlider* S = Make();
    S->RePaintControl();
    const unsigned Builds = S->GetFaceBuilds();
    S->SetValue(300);
    S->Perform(win::WM_LBUTTONDOWN, win::MK_LBUTTON, At(int(S->Thumb().X + 9), 16));
    S->Perform(win::WM_MOUSEMOVE, win::MK_LBUTTON, At(200, 16));
    S->Perform(win::WM_LBUTTONUP, 0, At(200, 16));
    S->Perform(win::WM_MOUSEWHEEL, win::MAKEWPARAM(0, 120), 0);
    EXPECT_NE(S->GetValue(), 300);
    EXPECT_EQ(S->GetFaceBuilds(), Builds);
}

// ---------------------------------------------------------------------------------------------
// Golden picture

// The demo page's meters and slider as the demo shows them: transparent on a clBtnFace form, with
// the demo's colour handlers, mid-animation.
TEST(MetersDemoPicture, MatchesItsGoldenPicture) {
    demotest::TMeterForm Host(664, 464);
    metertest::TColorLog Arc, Horizontal;
    auto* Meter120 = Host.AddControl<TovGPMeter120>(demotest::DemoMeter120Bounds);
    demotest::ConfigureDemoMeter120(Meter120);
    Arc.WatchArrowAndHub(Meter120);
    // Turns the arrow red below 20; written as !(>= 20) so a NaN value is also red.
    Arc.OnArrow = [Meter120](vcl::TColor& AColor, uint8_t&) {
        if (!(Meter120->GetValue() >= 20))
            AColor = vcl::clRed;
    };
    auto* Vertical = Host.AddControl<TovGPHVMeter>(demotest::DemoHVMeterVerticalBounds);
    demotest::ConfigureDemoHVMeterVertical(Vertical);
    auto* Across = Host.AddControl<TovGPHVMeter>(demotest::DemoHVMeterHorizontalBounds);
    demotest::ConfigureDemoHVMeterHorizontal(Across);
    Horizontal.WatchLinear(Across);
    // Turns the horizontal meter's arrow and progress red outside -25 to 25, so the -30 below
    // shows red.
    auto Red = [Across](vcl::TColor& AColor, uint8_t&) {
        if (!(std::abs(Across->GetValue()) <= 25))
            AColor = vcl::clRed;
    };
    Horizontal.OnArrow = Red;
    Horizontal.OnProgress = Red;
    auto* Duration = Host.AddControl<TovGPSlider>(demotest::DemoSliderBounds);
    demotest::ConfigureDemoSlider(Duration);

    // Fixed values stand in for one moment of the demo's animation, so the capture is repeatable.
    Meter120->SetValue(42.5);
    Vertical->SetValue(0.25);
    Across->SetValue(-30);
    Duration->SetValue(500);
    auto Picture = Capture(Host.Form());
    EXPECT_TRUE(
        testsupport::MatchesGolden(Picture.get(), "meters_slider_demo.png", {.MaxLevel = 1, .Fraction = 0}));
}

} // namespace
} // namespace orvanta
