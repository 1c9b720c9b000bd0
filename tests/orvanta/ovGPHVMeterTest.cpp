// tests/orvanta/ovGPHVMeterTest.cpp
// The linear meter: value contract, layout of track, ticks, sections, progress and arrow from the
// call log of a paint, the colour events, label text, and pixels of the demo's two meters.
#include "orvanta/ovGPMeters.h"

#include "MeterTestSupport.h"
#include "demo/DemoMeter.h"
#include "platform/gdiplus/GdiPlus.h"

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

// Quiet NaN, fed to SetValue, SetProgressFromValue and SetScaleDivider to see how each setter
// treats a value that compares false with everything.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// Lines() picks major ticks out of a call log by this exact pen colour, so a change to the default
// tick colour or alpha leaves those tests with no lines to check.
constexpr gdip::ARGB MajorTick = 0x96000000; // clBtnText at alpha 150

// Subclass that only lifts the protected ChangeScale into public view, so
// OutOfRangeSettingsAreIgnored can call it directly.
class TTestHVMeter : public TovGPHVMeter {
    RTL_CLASS(TTestHVMeter, TovGPHVMeter)
public:
    explicit TTestHVMeter(rtl::TComponent* AOwner) : TovGPHVMeter(AOwner) {}
    using TovGPHVMeter::ChangeScale;
};

RTL_DESCRIBE(TTestHVMeter, B) {}

// Fixture holding every meter on one 700 x 500 host form; Log hears the colour events of whichever
// meter was last watched.
class HVMeter : public testing::Test {
protected:
    demotest::TMeterForm Host{700, 500};
    // Events gains one entry per colour event raised, and tests compare AlphasIn after a paint;
    // helpers clear Events after setup so counts cover only the step under test.
    metertest::TColorLog Log;

    // The default 250 x 40 is the horizontal size from which the layout and tick tests compute
    // their expected numbers.
    TTestHVMeter* NewMeter(int AWidth = 250, int AHeight = 40) {
        auto* M = Host.AddControl<TTestHVMeter>({0, 0, AWidth, AHeight});
        // The call logs read every step; the pixel tests keep the face on.
        M->SetFaceLayers(false);
        // An opaque white background keeps pixel reads independent of whatever lies behind the
        // meter.
        M->SetTransparentBackground(false);
        M->SetColor(vcl::clWhite);
        // Watching starts here, and the events from setup paints are cleared at once so each test
        // counts from zero.
        Log.WatchLinear(M);
        Log.Events.clear();
        return M;
    }
    // A meter without labels, as the layout table describes them.
    TTestHVMeter* NewPlainMeter(int AWidth, int AHeight, TovGPHVMeterScalePosition APosition, double AValue) {
        // Vertical is derived from the aspect, so 40 x 250 is vertical and 250 x 40 horizontal;
        // the value is set last and the events of its paint are cleared.
        TTestHVMeter* M = NewMeter(AWidth, AHeight);
        M->SetShowScaleLabels(false);
        M->SetVertical(AHeight > AWidth);
        M->SetScalePosition(APosition);
        M->SetValue(AValue);
        Log.Events.clear();
        return M;
    }
    // "ovGPHVMeter1" with the demo's handlers: red beyond 25 either way.
    TTestHVMeter* NewDemoHorizontal(double AValue) {
        // 592 x 47 matches the demo's horizontal meter, which the expected track and arrow
        // coordinates assume.
        TTestHVMeter* M = NewMeter(592, 47);
        demotest::ConfigureDemoHVMeterHorizontal(M);
        // Written as a negated <= so that a NaN value, which fails every comparison, is also
        // painted red; magnitudes up to 25 keep the colour the meter offered.
        auto Red = [M](vcl::TColor& AColor, uint8_t&) {
            if (!(std::abs(M->GetValue()) <= 25))
                AColor = vcl::clRed;
        };
        // One handler serves both events, so arrow and progress turn red together.
        Log.OnArrow = Red;
        Log.OnProgress = Red;
        // The value is set only after the handlers are installed, so the first paint at that value
        // already uses them.
        M->SetValue(AValue);
        return M;
    }
    TTestHVMeter* NewDemoVertical(double AValue) {
        // 66 x 358 matches the demo's vertical meter; its track spans y 17 to 341, as the label
        // and arrow checks expect.
        TTestHVMeter* M = NewMeter(66, 358);
        demotest::ConfigureDemoHVMeterVertical(M);
        M->SetValue(AValue);
        return M;
    }
    // Counts colour events rather than paints: one paint showing both progress and arrow adds two.
    int Paints() const { return int(Log.Events.size()); }
};

// The arguments of a rectangle fill, a polygon or a line, copied out of the log.
std::vector<float> First(const TGPCallRecorder& ARecorder, TGPOp AOp) {
    // Empty result when the operation never occurs, so front() is never called on an empty list.
    const auto Calls = ARecorder.Find(AOp);
    return Calls.empty() ? std::vector<float>{} : Calls.front()->Args;
}

// Arguments of every DrawLine with the given pen colour, in drawing order, so index 0 is the first
// tick painted.
std::vector<std::vector<float>> Lines(const TGPCallRecorder& ARecorder, gdip::ARGB AColor) {
    std::vector<std::vector<float>> Result;
    for (const TGPCall* Call : metertest::WithColor(ARecorder, TGPOp::DrawLine, AColor))
        Result.push_back(Call->Args);
    return Result;
}

TEST_F(HVMeter, ValueContract) {
    TTestHVMeter* M = NewMeter();
    // Range -50..50 with the value at 0; the clear that follows leaves only the events of the NaN
    // step.
    M->SetMinValue(-50);
    M->SetMaxValue(50);
    M->SetValue(0);
    Log.Events.clear();
    // NaN reads back as the maximum, 50, and causes one repaint, which raises the progress and
    // arrow events.
    M->SetValue(NaN);
    EXPECT_EQ(M->GetValue(), 50);
    EXPECT_EQ(Paints(), 2); // one paint asks progress and arrow
    // 70 lies beyond the maximum; the count stays at two, so no further paint follows.
    M->SetValue(70);
    EXPECT_EQ(Paints(), 2);
    // Unlike Value, the progress origin turns NaN into 0 and keeps 200 even though it lies outside
    // -50..50.
    M->SetProgressFromValue(NaN);
    EXPECT_EQ(M->GetProgressFromValue(), 0);
    M->SetProgressFromValue(200);
    EXPECT_EQ(M->GetProgressFromValue(), 200);
}

TEST_F(HVMeter, OutOfRangeSettingsAreIgnored) {
    // Each case sets one out-of-range value and checks that the default survives: 10 steps, 2
    // sub-steps, divider 1, tick widths 2.
    TTestHVMeter* M = NewMeter();
    struct {
        const char* Name;
        std::function<void()> Set;
        std::function<bool()> Kept;
    } const Cases[] = {
        {"ScaleSteps 0", [&] { M->SetScaleSteps(0); }, [&] { return M->GetScaleSteps() == 10; }},
        {"ScaleSteps 21", [&] { M->SetScaleSteps(21); }, [&] { return M->GetScaleSteps() == 10; }},
        {"ScaleSubSteps 11", [&] { M->SetScaleSubSteps(11); }, [&] { return M->GetScaleSubSteps() == 2; }},
        {"ScaleDivider 0.5", [&] { M->SetScaleDivider(0.5); }, [&] { return M->GetScaleDivider() == 1; }},
        {"ScaleDivider NaN", [&] { M->SetScaleDivider(NaN); }, [&] { return M->GetScaleDivider() == 1; }},
        {"TicksWidth 0", [&] { M->SetTicksWidth(0); }, [&] { return M->GetTicksWidth() == 2; }},
        {"TicksSmallWidth 0", [&] { M->SetTicksSmallWidth(0); },
         [&] { return M->GetTicksSmallWidth() == 2; }},
    };
    for (const auto& C : Cases) {
        C.Set();
        EXPECT_TRUE(C.Kept()) << C.Name;
    }
    // None of the rejected settings triggered a paint.
    EXPECT_EQ(Paints(), 0);
    // ChangeScale with 3 and 2 takes TicksWidth from its default 2 to 3, the same as scaling by
    // 3/2.
    M->ChangeScale(3, 2, false);
    EXPECT_EQ(M->GetTicksWidth(), 3);
}

// Track is the first FillRectangle as x, y, width, height; Pointer is the first FillPolygon as
// point pairs, with an empty list meaning the arrow goes unchecked. With the arrow, the horizontal
// track keeps 10 pixels at each end (x 10, width 230 of 250); without it, only 2 (x 2, width 246).
// Vertically, value 50 centres the arrow at y 125 = 10 + 230 / 2, and room for the shadow shortens
// the track by 5 at each end, to y 15..235.
TEST_F(HVMeter, LayoutWithoutLabels) {
    struct {
        const char* Name;
        int W, H;
        TovGPHVMeterScalePosition Position;
        double Value;
        bool Arrow, Shadow;
        std::vector<float> Track, Pointer;
    } const Cases[] = {
        {"horizontal after",
         250,
         40,
         ovgpspAfterTrack,
         0,
         true,
         false,
         {10, 18, 230, 5},
         {0, 11, 20, 11, 10, 31}},
        {"vertical both",
         40,
         250,
         ovgpspBoth,
         50,
         true,
         false,
         {18, 10, 5, 230},
         {20, 115, 30, 125, 20, 135, 10, 125}},
        {"no arrow", 250, 40, ovgpspAfterTrack, 0, false, false, {2, 18, 246, 5}, {}},
        {"vertical shadow room", 40, 250, ovgpspAfterTrack, 0, true, true, {18, 15, 5, 220}, {}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // The plain meter has no labels, so the track position depends only on size, scale
        // position and arrow.
        TTestHVMeter* M = NewPlainMeter(C.W, C.H, C.Position, C.Value);
        M->SetShowArrow(C.Arrow);
        M->SetArrowShadow(C.Shadow);
        TGPCallRecorder Recorder;
        M->RePaintControl();
        ExpectArgs(First(Recorder, TGPOp::FillRectangle), C.Track, "track");
        // Cases without a pointer list skip the arrow check.
        if (!C.Pointer.empty())
            ExpectArgs(First(Recorder, TGPOp::FillPolygon), C.Pointer, "arrow");
        // Freed before the next case builds its own meter on the same host.
        M->Free();
    }
}

// Majors run from the track's edge outwards; the first and last cross the track. Both sides of a
// vertical meter carry ticks, only the first side's ends cross.
TEST_F(HVMeter, TicksAndSectionsLieBesideTheTrack) {
    // Value 0 with one default section added; the first FillRectangle is the track at y 18, 5
    // high.
    TTestHVMeter* M = NewPlainMeter(250, 40, ovgpspAfterTrack, 0);
    M->GetScaleSections()->Add();
    TGPCallRecorder Recorder;
    M->RePaintControl();
    const auto Majors = Lines(Recorder, MajorTick);
    // Eleven majors: the default ten steps plus one. Indexes 0 and 10 start at the track's top, y
    // 18, and cross it; the rest start at its bottom, 23 = 18 + 5, and all of them run to 38.
    ASSERT_EQ(Majors.size(), 11u);
    for (size_t I = 0; I < Majors.size(); ++I)
        ExpectArgs({Majors[I][1], Majors[I][3]}, {I == 0 || I == 10 ? 18.0f : 23.0f, 38},
                   "tick " + std::to_string(I));
    const auto Fills = Recorder.Find(TGPOp::FillRectangle);
    ASSERT_GE(Fills.size(), 2u);
    // The section band is the second fill: it spans the track's length (x 10, width 230) and lies
    // below it from y 23, 10 high.
    ExpectArgs(Fills[1]->Args, {10, 23, 230, 10}, "section band");

    // Vertical, with scales on both sides, at value 50.
    TTestHVMeter* V = NewPlainMeter(40, 250, ovgpspBoth, 50);
    TGPCallRecorder Both;
    V->RePaintControl();
    const auto Ticks = Lines(Both, MajorTick);
    // Eleven ticks per side: 0 to 10 are the after side, drawn first, and 11 to 21 the before
    // side.
    ASSERT_EQ(Ticks.size(), 22u);
    // After-side ticks run right to x 38: tick 0 crosses from the track's left edge at 18, while
    // tick 5 starts at its right edge, 23 = 18 + 5.
    ExpectArgs({Ticks[0][0], Ticks[0][2], Ticks[5][0], Ticks[5][2]}, {18, 38, 23, 38}, "after side");
    // Before-side ticks run left from the track's left edge at 18 to 3, ends included, so none of
    // them crosses.
    ExpectArgs({Ticks[11][0], Ticks[11][2], Ticks[21][0], Ticks[21][2]}, {18, 3, 18, 3}, "before side");
}

TEST_F(HVMeter, DemoMetersWithLabels) {
    // Value 0.5 on the demo's vertical meter, whose range is -1 to 1, as its labels show.
    TTestHVMeter* V = NewDemoVertical(0.5);
    {
        TGPCallRecorder Recorder;
        V->RePaintControl();
        ExpectArgs(First(Recorder, TGPOp::FillRectangle), {52, 17, 6, 324}, "vertical track");
        // 179 is the track's middle (17 + 324 / 2) and 162 its half height, so 0.5 places the
        // arrow at y 98; the triangle's base stands at x 66 and its tip points left to 42.
        const float Y = 179 - 162 * 0.5f;
        ExpectArgs(First(Recorder, TGPOp::FillPolygon), {66, Y - 12, 66, Y + 12, 42, Y}, "vertical arrow");
    }
    // At 30, beyond the handler's 25, both arrow and progress are red.
    TTestHVMeter* H = NewDemoHorizontal(30);
    TGPCallRecorder Recorder;
    H->RePaintControl();
    ExpectArgs(First(Recorder, TGPOp::FillRectangle), {10, 33, 572, 4}, "horizontal track");
    // With a range of -50 to 50, 30 sits at 0.8 of the 572-pixel track: X = 10 + 457.6 = 467.6;
    // the arrow's base lies at y 42 and its tip points up to 26.
    const float X = 10 + 572 * 0.8f;
    ExpectArgs(First(Recorder, TGPOp::FillPolygon), {X - 8, 42, X + 8, 42, X, 26}, "horizontal arrow");
    std::vector<std::pair<std::vector<float>, int>> Shadow;
    // Shadow lines are the 1-pixel pens whose colour, alpha aside, is pure black.
    for (const TGPCall* Line : Recorder.Find(TGPOp::DrawLine))
        if (Line->Pen->Width == 1 && (Line->Pen->Color & 0xFFFFFF) == 0)
            Shadow.push_back({Line->Args, int(Line->Pen->Color >> 24)});
    ASSERT_EQ(Shadow.size(), 3u) << Recorder.Dump();
    // Three lines, one pixel apart, below the arrow's base from y 42 to 44, fading in alpha 100,
    // 67, 34; each spans X - 7 to X + 7, that is 460.6 to 474.6.
    const int Alphas[] = {100, 67, 34};
    for (int K = 0; K < 3; ++K) {
        ExpectArgs(Shadow[K].first, {460.6f, 42.0f + K, 474.6f, 42.0f + K}, "shadow line");
        EXPECT_EQ(Shadow[K].second, Alphas[K]);
    }
    // Shadow lines, then the arrow, last of all.
    EXPECT_EQ(Recorder.Calls().back().Op, TGPOp::FillPolygon);
}

TEST_F(HVMeter, ColourEventsFollowWhatIsShown) {
    struct {
        bool Progress, Arrow;
        std::vector<std::string> Events;
    } const Cases[] = {{true, true, {"Progress", "Arrow"}},
                       {false, true, {"Arrow"}},
                       {true, false, {"Progress"}},
                       {false, false, {}}};
    // One meter serves all cases; each case only flips what is shown.
    TTestHVMeter* M = NewMeter();
    for (const auto& C : Cases) {
        M->SetShowProgress(C.Progress);
        M->SetShowArrow(C.Arrow);
        Log.Events.clear();
        Log.AlphasIn.clear();
        // Adding 1 always changes the value, so every case gets a repaint and its events.
        M->SetValue(M->GetValue() + 1);
        EXPECT_EQ(Log.Events, C.Events);
    }
    // Progress is still off from the last case, so the repaint raises only the arrow event, which
    // is handed alpha 255.
    M->SetShowArrow(true);
    Log.AlphasIn.clear();
    M->RePaintControl();
    EXPECT_EQ(Log.AlphasIn, (std::vector<uint8_t>{255}));
}

// From ProgressFromValue the bar runs either way; the tick at that value crosses the track.
TEST_F(HVMeter, ProgressFromAValue) {
    // At -30 on the demo meter the progress runs from the origin at 0 back to -30.
    TTestHVMeter* M = NewDemoHorizontal(-30);
    {
        TGPCallRecorder Recorder;
        M->RePaintControl();
        const auto Fills = Recorder.Find(TGPOp::FillRectangle);
        ASSERT_EQ(Fills.size(), 2u);
        // -30 lies at 0.2 of the track, x 10 + 114.4 = 124.4, and 0 at 0.5, x 296, giving a width
        // of 171.6.
        ExpectArgs(Fills[1]->Args, {124.4f, 33, 171.6f, 4}, "progress");
        EXPECT_EQ(Fills[1]->Brush->Color, 0x96FF0000u); // the handler's red at the progress alpha
        std::vector<bool> Crossing;
        // A crossing major starts at y 37, the track's edge at 33 + 4; the five majors stand at
        // -50, -25, 0, 25 and 50, and the two ends plus the origin at 0 cross.
        for (const auto& Line : Lines(Recorder, MajorTick))
            Crossing.push_back(Line[1] == 37);
        EXPECT_EQ(Crossing, (std::vector<bool>{true, false, true, false, true}));
    }
    // An origin past the maximum draws the bar to the track's end: 124.4 + 457.6 = 582 = 10 + 572.
    M->SetProgressFromValue(200);
    {
        TGPCallRecorder Recorder;
        M->RePaintControl();
        ExpectArgs(Recorder.Find(TGPOp::FillRectangle).at(1)->Args, {124.4f, 33, 457.6f, 4}, "to the end");
    }
    // Vertical at 0 with the origin at 0.6; crossing ticks start at x 58, the track's right edge
    // (52 + 6).
    TTestHVMeter* V = NewDemoVertical(0);
    V->SetShowProgressFromValue(true);
    V->SetProgressFromValue(0.6);
    TGPCallRecorder Recorder;
    V->RePaintControl();
    std::vector<int> Crossing;
    const auto Ticks = Lines(Recorder, MajorTick);
    for (size_t I = 0; I < Ticks.size(); ++I)
        if (Ticks[I][0] == 58)
            Crossing.push_back(int(I));
    // Ticks 0 and 10 are the ends; with ten steps of 0.2 from -1, index 8 is 0.6.
    EXPECT_EQ(Crossing, (std::vector<int>{0, 8, 10}));
}

TEST_F(HVMeter, UnsmoothTicksUntilTheArrow) {
    // At value 50 the arrow is drawn too, so the log holds lines, fills and the polygon.
    TTestHVMeter* M = NewPlainMeter(250, 40, ovgpspAfterTrack, 50);
    M->SetSmoothTicks(false);
    TGPCallRecorder Recorder;
    M->RePaintControl();
    for (const TGPCall& Call : Recorder.Calls()) {
        // With SmoothTicks off, only the arrow keeps high-quality smoothing; ticks and fills use
        // the default.
        if (Call.Op == TGPOp::FillPolygon) {
            EXPECT_EQ(Call.SmoothingMode, gdip::SmoothingModeHighQuality);
        } else if (Call.Op == TGPOp::DrawLine || Call.Op == TGPOp::FillRectangle) {
            EXPECT_EQ(Call.SmoothingMode, gdip::SmoothingModeDefault) << gdip::FormatCall(Call);
        }
        // Every drawing call, though not the mode-setting calls themselves, runs with half-pixel
        // offset.
        if (Call.Op != TGPOp::SetPixelOffsetMode && Call.Op != TGPOp::SetSmoothingMode) {
            EXPECT_EQ(Call.PixelOffsetMode, gdip::PixelOffsetModeHalf);
        }
    }
}

TEST_F(HVMeter, VerticalLabelsRunUpTheLeftOfTheTrack) {
    TTestHVMeter* M = NewDemoVertical(0);
    // GDI+ text mode makes each label a DrawString call in the recorder.
    M->SetDrawTextMode(ovdtmGDIPlus);
    TGPCallRecorder Recorder;
    M->RePaintControl();
    std::vector<TGPCall> Texts;
    for (const TGPCall* Call : Recorder.Find(TGPOp::DrawString))
        Texts.push_back(*Call);
    // Eleven labels, from -1.0 at the bottom through 0.0 to 1.0.
    ASSERT_EQ(Texts.size(), 11u);
    EXPECT_EQ(Texts.front().Text, "-1.0");
    EXPECT_EQ(Texts[5].Text, "0.0");
    EXPECT_EQ(Texts.back().Text, "1.0");
    // Ticks run up from y 341, the track's bottom (17 + 324), in steps of 32.4 = 324 / 10, and
    // every label must lie left of the track at x 52.
    for (size_t I = 0; I < Texts.size(); ++I) {
        EXPECT_LT(Texts[I].Args[0], 52) << I;
        // Centred on its tick: the label's middle row is the tick's, within a pixel.
        const float Tick = 341 - 32.4f * float(I);
        const int Height =
            metertest::MeasureGP(M->GetFont(), M->GetFont()->GetHeight(), Texts[I].Text).Height();
        EXPECT_NEAR(Texts[I].Args[1] + Height / 2.0f, Tick, 1) << Texts[I].Text;
    }
}

TEST_F(HVMeter, DegenerateSetUpsPaintOnlyFiniteGeometry) {
    // An empty range with min equal to max, min above max, a 3 x 3 control and a control only 4
    // pixels high.
    const struct {
        const char* Name;
        int W, H;
        double Min, Max;
    } Cases[] = {{"empty range", 250, 40, 5, 5},
                 {"crossed", 250, 40, 100, 0},
                 {"tiny", 3, 3, 0, 100},
                 {"flat", 250, 4, 0, 100}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestHVMeter* M = NewMeter(C.W, C.H);
        // The shadow is on so that its extra geometry also meets the degenerate sizes.
        M->SetArrowShadow(true);
        // Max is set before Min, so in the crossed case Min is the setter that meets the
        // conflicting bound.
        M->SetMaxValue(C.Max);
        M->SetMinValue(C.Min);
        Log.Events.clear();
        TGPCallRecorder Recorder;
        M->RePaintControl();
        // No recorded call may carry a NaN or infinite argument.
        for (const TGPCall& Call : Recorder.Calls())
            EXPECT_TRUE(metertest::Finite(Call)) << gdip::FormatCall(Call);
        // Controls under 8 pixels high are expected to raise no colour event at all.
        if (C.H < 8) {
            EXPECT_TRUE(Log.Events.empty()) << "a meter with no track asks no colours";
        }
        M->Free();
    }
}

TEST_F(HVMeter, DemoHorizontalMeterPixels) {
    TTestHVMeter* M = NewDemoHorizontal(30);
    // Face layers are back on: the pixel checks look at what the kept face paints.
    M->SetFaceLayers(true);
    auto At30 = Capture(M);
    // The arrow at x 467.6 is the handler's pure red.
    EXPECT_EQ(Rgb(At30.get(), 467, 38), 0xFF0000u);
    // Progress at x 400 is red at alpha 150 over the track.
    metertest::ExpectRgbNear(Rgb(At30.get(), 400, 35), 255, 95, 84, 1, "progress at 30");
    metertest::ExpectRgbNear(Rgb(At30.get(), 153, 27), 105, 105, 105, 1, "tick");
    metertest::ExpectRgbNear(Rgb(At30.get(), 153, 35), 255, 230, 205, 1, "track");
    // The crossing ticks at the start and at value 0 (x 296) darken the track row at y 35.
    metertest::ExpectRgbNear(Rgb(At30.get(), 10, 35), 105, 95, 84, 2, "crossing tick at the start");
    metertest::ExpectRgbNear(Rgb(At30.get(), 295, 35), 105, 95, 84, 2, "crossing tick at 0");
    M->SetValue(20);
    auto At20 = Capture(M);
    // At 20 the handler leaves the colour alone, so the arrow keeps the meter's own 0xFF8000 and
    // the progress turns lighter.
    EXPECT_EQ(Rgb(At20.get(), 410, 38), 0xFF8000u);
    metertest::ExpectRgbNear(Rgb(At20.get(), 400, 35), 255, 170, 84, 1, "progress at 20");
    M->SetValue(-30);
    auto AtMinus30 = Capture(M);
    // At -30 the bar lies left of 0, so x 120 is red and x 400 shows bare track.
    EXPECT_EQ(Rgb(AtMinus30.get(), 120, 35), 0xFF0000u);
    metertest::ExpectRgbNear(Rgb(AtMinus30.get(), 400, 35), 255, 230, 205, 1, "track at -30");
}

TEST_F(HVMeter, DemoVerticalMeterPixels) {
    TTestHVMeter* M = NewDemoVertical(0);
    M->SetFaceLayers(true);
    auto At0 = Capture(M);
    // At 0 the arrow's row is y 179, the track's middle; x 48 and x 60 both fall inside it.
    EXPECT_EQ(Rgb(At0.get(), 48, 179), 0u);
    EXPECT_EQ(Rgb(At0.get(), 60, 179), 0u);
    metertest::ExpectRgbNear(Rgb(At0.get(), 57, 100), 155, 155, 155, 1, "track");
    // Section bands beside the track at four heights, each with its colour as drawn.
    const struct {
        int X, Y, R, G, B;
    } Bands[] = {{48, 296, 255, 155, 155},
                 {46, 200, 155, 205, 155},
                 {48, 150, 255, 255, 155},
                 {48, 60, 155, 205, 255}};
    for (const auto& B : Bands)
        metertest::ExpectRgbNear(Rgb(At0.get(), B.X, B.Y), B.R, B.G, B.B, 1, "band");
    metertest::ExpectRgbNear(Rgb(At0.get(), 36, 179), 105, 105, 105, 1, "tick");
    M->SetValue(0.5);
    // At 0.5 the arrow moves to y 98 (179 - 81) and covers (57, 100), which showed track before.
    EXPECT_EQ(Rgb(Capture(M).get(), 57, 100), 0u);
}

// ---------------------------------------------------------------------------------------------
// The kept face

class HVMeterFace : public testing::Test {
protected:
    demotest::TMeterForm Host{700, 500};
    // Counts the meters made, which sets where the next one is placed.
    int Made = 0;

    // The demo's vertical meter, transparent on the form, at 0.25; side by side as made.
    TovGPHVMeter* Make() {
        // Each meter stands 80 pixels right of the last; after six, placement starts over at x 0.
        auto* M = Host.AddControl<TovGPHVMeter>({(Made++ % 6) * 80, 0, 66, 358});
        demotest::ConfigureDemoHVMeterVertical(M);
        // Progress is shown so that its band is part of every face compared.
        M->SetShowProgress(true);
        M->SetValue(0.25);
        return M;
    }
};

TEST_F(HVMeterFace, EveryPropertyButValueRebuildsTheFace) {
    using C = TovGPHVMeter;
    // One case per property, each moving a setting away from the demo's so the helper can check
    // that the face is rebuilt.
    const std::vector<metertest::TFaceCase<C>> Cases = {
        {"Font", [](C* M) { M->GetFont()->SetName("Arial"); }},
        {"TransparentBackground",
         [](C* M) { M->SetColor(vcl::clMaroon), M->SetTransparentBackground(false); }},
        {"ArrowColor", [](C* M) { M->SetArrowColor(vcl::clBlue); }},
        {"ArrowShadow", [](C* M) { M->SetArrowShadow(false); }},
        {"FormatStrLabel", [](C* M) { M->SetFormatStrLabel("0.00"); }},
        {"MinValue", [](C* M) { M->SetMinValue(-2); }},
        {"Vertical", [](C* M) { M->SetVertical(false); }},
        {"MaxValue", [](C* M) { M->SetMaxValue(3); }},
        {"SmoothTicks", [](C* M) { M->SetSmoothTicks(false); }},
        {"ScaleSteps", [](C* M) { M->SetScaleSteps(4); }},
        {"ScaleSubSteps", [](C* M) { M->SetScaleSubSteps(1); }},
        {"ScaleSections", [](C* M) { M->GetScaleSections()->Items(0)->SetColor(vcl::clBlue); }},
        {"ScaleDivider", [](C* M) { M->SetScaleDivider(2); }},
        {"TicksColor", [](C* M) { M->SetTicksColor(vcl::clRed); }},
        {"TicksColorAlpha", [](C* M) { M->SetTicksColorAlpha(255); }},
        {"TicksWidth", [](C* M) { M->SetTicksWidth(3); }},
        {"TicksSmallWidth", [](C* M) { M->SetTicksSmallWidth(3); }},
        {"TrackColor", [](C* M) { M->SetTrackColor(vcl::clGreen); }},
        {"TrackColorAlpha", [](C* M) { M->SetTrackColorAlpha(255); }},
        {"TrackProgressColor", [](C* M) { M->SetTrackProgressColor(vcl::clRed); }},
        {"TrackProgressColorAlpha", [](C* M) { M->SetTrackProgressColorAlpha(90); }},
        {"ShowScaleTicks", [](C* M) { M->SetShowScaleTicks(false); }},
        {"ShowScaleLabels", [](C* M) { M->SetShowScaleLabels(false); }},
        {"ShowProgressFromValue", [](C* M) { M->SetShowProgressFromValue(true); }},
        {"ProgressFromValue", [](C* M) { M->SetProgressFromValue(-0.5); }},
        {"ScalePosition", [](C* M) { M->SetScalePosition(ovgpspBoth); }},
        {"ShowArrow", [](C* M) { M->SetShowArrow(false); }},
        {"ShowProgress", [](C* M) { M->SetShowProgress(false); }},
        {"Color", [](C* M) { M->SetColor(vcl::clMaroon); }},
        {"Enabled", [](C* M) { M->SetEnabled(false); }},
    };
    // ShowHint, Value and the two colour events are passed as exceptions to the every-property
    // rule.
    metertest::ExpectFaceFollowsEveryProperty<C>(
        [this] { return Make(); }, Cases, {"ShowHint", "Value", "OnGetProgressColor", "OnGetArrowColor"},
        &Capture);
}

TEST_F(HVMeterFace, KeptFacePaintsWhatDirectDrawingPaints) {
    struct {
        const char* What;
        std::function<void(TovGPHVMeter*)> Set;
    } const Cases[] = {
        {"at -1", [](TovGPHVMeter* M) { M->SetValue(-1); }},
        {"at 0.25", [](TovGPHVMeter* M) { M->SetValue(0.25); }},
        {"at 1", [](TovGPHVMeter* M) { M->SetValue(1); }},
        {"unsmoothed ticks", [](TovGPHVMeter* M) { M->SetSmoothTicks(false), M->SetValue(-0.3); }},
        {"after a resize", [](TovGPHVMeter* M) { M->SetBounds(0, 0, 60, 300); }},
        {"at 144 ppi", [](TovGPHVMeter* M) { M->ScaleForPPI(144); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        // A first paint makes sure a face exists before the change under test.
        TovGPHVMeter* M = Make();
        M->RePaintControl();
        C.Set(M);
        // The face path and direct drawing may differ by at most 1.
        EXPECT_LE(metertest::FaceAgainstDirect(M, &Capture), 1);
        M->Free();
    }
    // A gradient panel gives the meter a backdrop that changes from pixel to pixel.
    auto* Panel = rtl::Create<metertest::TGradientPanel>(Host.Form());
    Panel->SetParent(Host.Form());
    Panel->SetBounds(0, 0, 620, 80);
    auto* M = rtl::Create<TovGPHVMeter>(Host.Form());
    demotest::ConfigureDemoHVMeterHorizontal(M);
    M->SetParent(Panel);
    M->SetBounds(9, 9, 592, 47);
    // The three values cover red below -25, the neutral middle and a value near the maximum.
    for (const double Value : {-30.0, 0.0, 49.0}) {
        SCOPED_TRACE(testing::Message() << "over a gradient at " << Value);
        M->SetValue(Value);
        EXPECT_LE(metertest::FaceAgainstDirect(M, &Capture), 1);
    }
}

TEST_F(HVMeterFace, ValuesReuseTheFace) {
    TovGPHVMeter* M = Make();
    M->RePaintControl();
    // Builds are counted after the first paint has made the face.
    const unsigned Builds = M->GetFaceBuilds();
    // 21 values from -1 to 1 in steps of 0.1, each of them repainting.
    for (int I = 0; I <= 20; ++I)
        M->SetValue(-1 + I * 0.1);
    // Changing only the value never rebuilds the face.
    EXPECT_EQ(M->GetFaceBuilds(), Builds);
}

} // namespace
} // namespace orvanta
