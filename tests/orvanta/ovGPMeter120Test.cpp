// tests/orvanta/ovGPMeter120Test.cpp
// The 120-degree meter: its value and size contracts, the call log of a paint (arc, ticks, needles,
// hub), label and hint text, and pixels of the demo's meter.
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

// Tests the 120-degree GDI+ meter through a subclass that makes ChangeScale public, a fixture that
// hosts meters on a demo form, and a colour log whose "Arrow" entries count paints. Layout tests
// repaint into a TGPCallRecorder and compare the arcs, ticks, needles, clips and hub of the log
// with worked geometry around the centre (100, 100) of a 200-wide meter. Pixel tests capture
// bitmaps instead. A second fixture places demo meters side by side with a one-image stub
// collection, and checks that the kept face is rebuilt by property changes, is reused across
// values, and paints what direct drawing paints.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Adds nothing but public access to the protected ChangeScale, so a test can scale the line widths
// directly.
class TTestMeter120 : public TovGPMeter120 {
    RTL_CLASS(TTestMeter120, TovGPMeter120)
public:
    explicit TTestMeter120(rtl::TComponent* AOwner) : TovGPMeter120(AOwner) {}
    using TovGPMeter120::ChangeScale;
};

RTL_DESCRIBE(TTestMeter120, B) {}

class Meter120 : public testing::Test {
protected:
    // A 700 by 500 host form, large enough for the Meter120Face fixture's three meters side by
    // side at x 0, 210 and 420.
    demotest::TMeterForm Host{700, 500};
    // Records the colour events of watched meters. Paints() reads it, and OnArrow can change the
    // needle colour.
    metertest::TColorLog Log;

    // Opaque on white, so pixels do not depend on the form.
    TTestMeter120* NewMeter(int AWidth = 200) {
        // The height is passed as 0 because the meter derives its height from its width: 200 wide
        // gives 116 high.
        auto* M = Host.AddControl<TTestMeter120>({0, 0, AWidth, 0});
        // The call logs read every step; the pixel tests keep the face on.
        M->SetFaceLayers(false);
        M->SetTransparentBackground(false);
        M->SetColor(vcl::clWhite);
        // The log is cleared after it starts watching, so the events of the set-up paints do not
        // count against a test.
        Log.WatchArrowAndHub(M);
        Log.Events.clear();
        return M;
    }
    // Applies the demo configuration and then the value, and clears the log so that only the
    // test's own paints are counted.
    TTestMeter120* NewDemoMeter(double AValue) {
        TTestMeter120* M = NewMeter();
        demotest::ConfigureDemoMeter120(M);
        M->SetValue(AValue);
        Log.Events.clear();
        return M;
    }
    // Each paint raises Arrow, CenterFrame and Center once, in that order, so counting "Arrow"
    // entries counts paints.
    int Paints() const { return int(std::count(Log.Events.begin(), Log.Events.end(), "Arrow")); }
};

// Returns null both when no line and when several lines have the colour, so an assertion on the
// result also fails on an ambiguous needle.
const TGPCall* Needle(const TGPCallRecorder& ARecorder, gdip::ARGB AColor) {
    const auto Lines = metertest::WithColor(ARecorder, TGPOp::DrawLine, AColor);
    return Lines.size() == 1 ? Lines[0] : nullptr;
}

// Cases: 150 over stored 0 clamps to 100 and paints once. 150 over stored 100 clamps to the same
// 100 and does not paint. -Inf clamps to 0. NaN lands on the maximum, 100, which differs from 50,
// so it paints once.
TEST_F(Meter120, ValueClampsAndRepaintsOnlyOnChange) {
    struct {
        double Stored, Write, Expected;
        int Paints;
    } const Cases[] = {{0, 150, 100, 1}, {100, 150, 100, 0}, {50, -Inf, 0, 1}, {50, NaN, 100, 1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "stored " << C.Stored << ", write " << C.Write);
        TTestMeter120* M = NewMeter();
        M->SetValue(C.Stored);
        Log.Events.clear();
        M->SetValue(C.Write);
        EXPECT_EQ(M->GetValue(), C.Expected);
        EXPECT_EQ(Paints(), C.Paints);
        // Frees each meter before the next case adds its own to the host.
        M->Free();
    }
}

// NaN bounds leave the range at 0 to 100 without a repaint. A maximum of 40 below the value 60
// pulls the value down to 40. A minimum of 45 above it then pulls the value up to 45, and each
// pull paints once.
TEST_F(Meter120, BoundsIgnoreNaNAndPullTheValueAlong) {
    TTestMeter120* M = NewMeter();
    M->SetValue(60);
    Log.Events.clear();
    M->SetMaxValue(NaN);
    M->SetMinValue(NaN);
    EXPECT_EQ(M->GetMaxValue(), 100);
    EXPECT_EQ(M->GetMinValue(), 0);
    EXPECT_EQ(Paints(), 0);
    M->SetMaxValue(40);
    EXPECT_EQ(M->GetValue(), 40);
    M->SetMinValue(45);
    EXPECT_EQ(M->GetValue(), 45);
    EXPECT_EQ(Paints(), 2);
}

// The height follows the width: 300 wide gives 175. A direct SetHeight(50) leaves both sides
// unchanged. A meter created without the fixture's bounds starts at 200 by 116.
TEST_F(Meter120, TheWidthDecidesTheSize) {
    TTestMeter120* M = NewMeter();
    EXPECT_EQ(M->GetWidth(), 200);
    EXPECT_EQ(M->GetHeight(), 116);
    M->SetWidth(300);
    EXPECT_EQ(M->GetHeight(), 175);
    M->SetHeight(50);
    EXPECT_EQ(M->GetWidth(), 300);
    EXPECT_EQ(M->GetHeight(), 175);
    auto* Fresh = rtl::Create<TovGPMeter120>(Host.Form());
    EXPECT_EQ(Fresh->GetWidth(), 200);
    EXPECT_EQ(Fresh->GetHeight(), 116);
}

// Each setter gets a value outside its accepted range, and the matching getter must still report
// the default. Steps must lie in 1 to 20, and the divider below 1 or NaN is refused.
TEST_F(Meter120, OutOfRangeSettingsAreIgnored) {
    TTestMeter120* M = NewMeter();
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
        {"ArrowWidth 0", [&] { M->SetArrowWidth(0); }, [&] { return M->GetArrowWidth() == 4; }},
        {"ImageIndex -2", [&] { M->SetImageIndex(-2); }, [&] { return M->GetImageIndex() == -1; }},
    };
    // All cases run on one meter in turn. Every Kept checks the default, so a rejected earlier
    // case cannot hide a later one. A rejected setting also must not repaint.
    for (const auto& C : Cases) {
        C.Set();
        EXPECT_TRUE(C.Kept()) << C.Name;
    }
    EXPECT_EQ(Paints(), 0);
}

// ChangeScale(3, 2) scales by 3 over 2. After it, the hub frame, needle, major tick and minor tick
// widths all read 3.
TEST_F(Meter120, ChangeScaleScalesTheLineWidths) {
    TTestMeter120* M = NewDemoMeter(0);
    M->ChangeScale(3, 2, false);
    EXPECT_EQ(M->GetCenterFrameWidth(), 3);
    EXPECT_EQ(M->GetArrowWidth(), 3);
    EXPECT_EQ(M->GetTicksWidth(), 3);
    EXPECT_EQ(M->GetTicksSmallWidth(), 3);
}

// The demo meter without labels: the band, the first tick, the needle at both ends and the middle,
// and the gradient hub over it.
TEST_F(Meter120, DemoLayoutWithoutLabels) {
    TTestMeter120* M = NewDemoMeter(0);
    M->SetShowScaleLabels(false);
    const struct {
        double Value;
        std::vector<float> Needle;
    } Cases[] = {
        {0, {90.474f, 94.5f, 25.522f, 57}}, {50, {100, 89, 100, 14}}, {100, {109.526f, 94.5f, 174.478f, 57}}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "value " << C.Value);
        M->SetValue(C.Value);
        TGPCallRecorder Recorder;
        M->RePaintControl();
        const auto Arcs = Recorder.Find(TGPOp::DrawArc);
        ASSERT_EQ(Arcs.size(), 1u) << Recorder.Dump();
        // The band is a circle of radius 91 around (100, 100). In GDI+ angles, clockwise from the
        // x axis with y down, a start of 210 and a sweep of 120 cover the 60 degrees on either
        // side of the top.
        ExpectArgs(Arcs[0]->Args, {9, 9, 182, 182, 210, 120}, "band");
        EXPECT_EQ(Arcs[0]->Pen->Width, 8);
        EXPECT_EQ(Arcs[0]->Pen->Color, 0x1E000000u);
        const auto Ticks = metertest::WithColor(Recorder, TGPOp::DrawLine, 0xC8000000);
        // The labels 0 to 100 in steps of 20 give five steps, hence six major ticks.
        ASSERT_EQ(Ticks.size(), 6u);
        // The tick at the value 0 sits at 210 degrees and runs from radius 87 out to radius 99:
        // 100 - 87·cos30 = 24.656, 100 - 87·0.5 = 56.5, 100 - 99·cos30 = 14.263, 100 - 99·0.5 =
        // 50.5.
        ExpectArgs(Ticks[0]->Args, {24.656f, 56.5f, 14.263f, 50.5f}, "first tick");
        const TGPCall* Line = Needle(Recorder, 0xFF000000);
        ASSERT_TRUE(Line) << Recorder.Dump();
        ExpectArgs(Line->Args, C.Needle, "needle");

        const auto Fills = Recorder.Find(TGPOp::FillEllipse);
        ASSERT_FALSE(Fills.empty());
        // The hub is the last fill, a circle of radius 11 on the centre. Its gradient rectangle
        // reaches one pixel further on each side, from 88 to 112.
        const TGPCall* Hub = Fills.back();
        ExpectArgs(Hub->Args, {89, 89, 22, 22}, "hub fill");
        ASSERT_EQ(Hub->Brush->Type, gdip::BrushTypeLinearGradient);
        EXPECT_EQ(Hub->Brush->Colors[0], 0x32333333u);
        EXPECT_EQ(Hub->Brush->Colors[1], 0x32000000u);
        ExpectArgs({Hub->Brush->Rect.X, Hub->Brush->Rect.Y, Hub->Brush->Rect.Width, Hub->Brush->Rect.Height},
                   {88, 88, 24, 24}, "hub gradient");
        // The last outline is the hub ring, drawn on the same rectangle as the hub fill.
        const TGPCall* Ring = Recorder.Find(TGPOp::DrawEllipse).back();
        ExpectArgs(Ring->Args, {89, 89, 22, 22}, "hub ring");
        EXPECT_EQ(Ring->Pen->Color, 0xFF000000u);
        EXPECT_EQ(Ring->Pen->Width, 2);
        // The hub is painted last: over the needle.
        EXPECT_EQ(&Recorder.Calls().back(), Ring);
    }
}

// A wedge needle at 50. Its shadow is clipped by excluding the gradient rectangle of the hub, so
// the shadow never darkens the hub.
TEST_F(Meter120, WedgeNeedleCastsItsShadowOutsideTheHub) {
    TTestMeter120* M = NewDemoMeter(50);
    M->SetShowScaleLabels(false);
    M->SetArrowType(ovgpatArrow);
    TGPCallRecorder Recorder;
    M->RePaintControl();
    int HubShadows = 0;
    for (const TGPCall* Ellipse : Recorder.Find(TGPOp::DrawEllipse))
        HubShadows += Ellipse->Pen->Brush.has_value();
    EXPECT_EQ(HubShadows, 2);
    const auto Clips = Recorder.Find(TGPOp::SetClipPath);
    ASSERT_EQ(Clips.size(), 1u);
    EXPECT_EQ(Clips[0]->Args.at(0), float(gdip::CombineModeExclude));
    ExpectArgs(Clips[0]->Path->Figures.at(0).Pieces.at(0).Args, {88, 88, 24, 24}, "clip");
    const auto Shadows = metertest::WithColor(Recorder, TGPOp::FillPath, 0x32000000);
    EXPECT_EQ(Shadows.size(), 1u);
    const auto Needles = metertest::WithColor(Recorder, TGPOp::FillPath, 0xFF000000);
    ASSERT_EQ(Needles.size(), 1u);
    const auto& Figure = Needles[0]->Path->Figures.at(0);
    ASSERT_EQ(Figure.Pieces.size(), 2u);
    // The wedge edge runs from the hub point at 300 degrees (100 + 11·0.5 = 105.5, 100 - 11·sin60
    // = 90.474) to the tip (100, 14). The arc from 240 sweeping 60 then follows the top of the hub
    // back to the far side.
    ExpectArgs(Figure.Pieces[0].Args, {105.5f, 90.474f, 100, 14}, "needle edge");
    ExpectArgs(Figure.Pieces[1].Args, {89, 89, 22, 22, 240, 60}, "needle back");
}

// Without ticks the scale keeps its full size: the needle is longer and only sections shrink it.
TEST_F(Meter120, WithoutTicksTheNeedleReachesFurther) {
    TTestMeter120* M = NewMeter();
    M->SetValue(50);
    M->SetShowScaleTicks(false);
    // A meter without the demo configuration paints its needle in the highlight colour at full
    // alpha.
    const gdip::ARGB Arrow = ColorToGPColor(vcl::clHighlight, 255);
    {
        TGPCallRecorder Recorder;
        M->RePaintControl();
        EXPECT_EQ(Recorder.Count(TGPOp::DrawArc), 0u);
        const TGPCall* Line = Needle(Recorder, Arrow);
        ASSERT_TRUE(Line) << Recorder.Dump();
        // Without ticks the needle ends at 13, 87 from the centre, one pixel further than the 14
        // of the demo layout.
        ExpectArgs(Line->Args, {100, 89, 100, 13}, "needle");
    }
    // A single default section brings the band arc back, on the same rectangle as in the demo
    // layout.
    M->GetScaleSections()->Add();
    TGPCallRecorder Recorder;
    M->RePaintControl();
    const auto Arcs = Recorder.Find(TGPOp::DrawArc);
    ASSERT_EQ(Arcs.size(), 1u);
    ExpectArgs(Arcs[0]->Args, {9, 9, 182, 182, 210, 120}, "band");
}

// Copied out of the log: measuring later appends to it.
std::vector<TGPCall> Strings(const TGPCallRecorder& ARecorder) {
    std::vector<TGPCall> Result;
    for (const TGPCall* Call : ARecorder.Find(TGPOp::DrawString))
        Result.push_back(*Call);
    return Result;
}

// The width GDI+ gives a label in the font the demo meter sizes for a three-digit scale.
float LabelWidth(TovGPMeter120* AMeter, const std::string& AText) {
    // The font size is the width over 13 in integer division: 200 gives 15.
    return float(metertest::MeasureGP(AMeter->GetFont(), AMeter->GetWidth() / 13, AText).Width());
}

// Left of the top the labels hang right of their anchors, right of it left of them: mirrored
// labels sum to the width less a third and two thirds of theirs; the last moves 2 further right.
TEST_F(Meter120, LabelsSitOutsideTheBandByTheirSide) {
    TTestMeter120* M = NewDemoMeter(0);
    M->SetDrawTextMode(ovdtmGDIPlus);
    TGPCallRecorder Recorder;
    M->RePaintControl();
    const auto Texts = Strings(Recorder);
    std::vector<std::string> Seen;
    for (const TGPCall& S : Texts)
        Seen.push_back(S.Text);
    ASSERT_EQ(Seen, (std::vector<std::string>{"0", "20", "40", "60", "80", "100", "%"}));
    const float W40 = LabelWidth(M, "40"), W0 = LabelWidth(M, "0"), W100 = LabelWidth(M, "100");
    // "40" and "60" mirror about x 100, so their left edges sum to 200 less one label width. The
    // tolerance of about one pixel allows for rounding.
    EXPECT_NEAR(Texts[2].Args[0] + Texts[3].Args[0], 200 - W40, 1.01);
    EXPECT_NEAR(Texts[0].Args[0] + Texts[5].Args[0], 200 - W0 / 3 - 2 * W100 / 3 + 2, 1.01);

    // Ten steps give eleven labels. The sixth, "50", sits at the top and is centred on x 100.
    M->SetScaleSteps(10);
    TGPCallRecorder Ten;
    M->RePaintControl();
    const TGPCall Middle = Strings(Ten).at(5);
    EXPECT_EQ(Middle.Text, "50");
    EXPECT_NEAR(Middle.Args[0], 100 - LabelWidth(M, "50") / 2, 0.51);
}

// With the value shown as hint, the last string drawn is the value in the demo's value format.
TEST_F(Meter120, ValueAsHintShowsTheFormattedValue) {
    TTestMeter120* M = NewDemoMeter(42.5);
    M->SetDrawTextMode(ovdtmGDIPlus);
    M->SetShowValueAsHint(true);
    TGPCallRecorder Recorder;
    M->RePaintControl();
    EXPECT_EQ(Strings(Recorder).back().Text, "42.5");
}

// A stub image collection with one image, available only at index 0. Draw stores the rectangle it
// gets and the text height of the canvas font at that moment.
class TImages120 : public TovCustomImageCollection {
    RTL_CLASS(TImages120, TovCustomImageCollection)
public:
    explicit TImages120(rtl::TComponent* AOwner) : TovCustomImageCollection(AOwner) {}
    int GetCount() const override { return 1; }
    bool IsIndexAvailable(int AIndex) const override { return AIndex == 0; }
    void Draw(vcl::TCanvas* ACanvas, const vcl::TRect& ARect, int, double) override {
        Rect = ARect;
        LabelHeight = ACanvas->TextHeight("Wq");
    }
    vcl::TRect Rect;
    int LabelHeight = 0;
};

RTL_DESCRIBE(TImages120, B) {}

TEST_F(Meter120, ImageFillsTheUpperPartBelowTheLabels) {
    TTestMeter120* M = NewDemoMeter(0);
    auto* Images = rtl::Create<TImages120>(Host.Form());
    M->SetImageCollection(Images);
    M->SetImageIndex(0);
    M->SetShowScaleLabels(false);
    // With labels off, the image takes the upper part of the meter, from the top down to 104. With
    // labels on, its top moves down by one label height plus 4.
    EXPECT_EQ(Images->Rect, vcl::TRect(0, 0, 200, 104));
    M->SetShowScaleLabels(true);
    // The canvas still holds the label font when the image is drawn.
    EXPECT_EQ(Images->Rect, vcl::TRect(0, Images->LabelHeight + 4, 200, 104));
}

// One value change logs exactly one paint's colour events, in the order arrow, hub frame, hub
// fill.
TEST_F(Meter120, ColourEventsComeInOrderAndTheDemoHandlerRedsLowValues) {
    TTestMeter120* M = NewDemoMeter(0);
    M->SetValue(19.9);
    EXPECT_EQ(Log.Events, (std::vector<std::string>{"Arrow", "CenterFrame", "Center"}));
    Log.OnArrow = [M](vcl::TColor& AColor, uint8_t&) {
        // The test is written as not at least 20, so a NaN value would also count as low.
        if (!(M->GetValue() >= 20))
            AColor = vcl::clRed;
    };
    // The value is first moved one above the target, so that the second SetValue is a real change
    // and repaints. The recorder exists only for that second paint, so 19.9 must give a red needle
    // and 20 a black one.
    for (const auto& [Value, Pen] : {std::pair{19.9, 0xFFFF0000u}, std::pair{20.0, 0xFF000000u}}) {
        M->SetValue(Value + 1);
        TGPCallRecorder Recorder;
        M->SetValue(Value);
        EXPECT_TRUE(Needle(Recorder, Pen)) << Value << "\n" << Recorder.Dump();
    }
}

// Empty and crossed ranges and widths of 12 and 0 must still yield only finite numbers in every
// recorded GDI+ call, with the wedge needle on.
TEST_F(Meter120, DegenerateSetUpsPaintOnlyFiniteGeometry) {
    const struct {
        const char* Name;
        int Width;
        double Min, Max;
    } Cases[] = {{"empty range", 200, 50, 50},
                 {"crossed", 200, 100, 0},
                 {"12 wide", 12, 0, 100},
                 {"0 wide", 0, 0, 100}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TTestMeter120* M = NewDemoMeter(0);
        M->SetWidth(C.Width);
        M->SetArrowType(ovgpatArrow);
        M->SetMaxValue(C.Max);
        M->SetMinValue(C.Min);
        TGPCallRecorder Recorder;
        M->RePaintControl();
        for (const TGPCall& Call : Recorder.Calls())
            EXPECT_TRUE(metertest::Finite(Call)) << gdip::FormatCall(Call);
        M->Free();
    }
}

// With the face layers on, the vertical needle at 50 covers x 99 and 100 in black, its neighbours
// and the corner stay white, and the hub centre is a light grey within 2. At 10 the needle lies
// left of the top in red. At 20 it is black again.
TEST_F(Meter120, DemoMeterPixels) {
    TTestMeter120* M = NewDemoMeter(50);
    M->SetFaceLayers(true);
    Log.OnArrow = [M](vcl::TColor& AColor, uint8_t&) {
        if (!(M->GetValue() >= 20))
            AColor = vcl::clRed;
    };
    auto At50 = Capture(M);
    for (const auto& [X, Y] : {std::pair{100, 70}, {99, 70}, {100, 89}})
        EXPECT_EQ(Rgb(At50.get(), X, Y), 0u) << X << "," << Y;
    for (const auto& [X, Y] : {std::pair{101, 70}, {98, 70}, {2, 2}})
        EXPECT_EQ(Rgb(At50.get(), X, Y), 0xFFFFFFu) << X << "," << Y;
    metertest::ExpectRgbNear(Rgb(At50.get(), 100, 100), 210, 210, 210, 2, "hub");
    M->SetValue(10);
    auto At10 = Capture(M);
    EXPECT_EQ(Rgb(At10.get(), 77, 79), 0xFF0000u);
    EXPECT_EQ(Rgb(At10.get(), 62, 66), 0xFF0000u);
    M->SetValue(20);
    EXPECT_EQ(Rgb(Capture(M).get(), 82, 75), 0u);
}

// ---------------------------------------------------------------------------------------------
// The kept face

class Meter120Face : public testing::Test {
protected:
    demotest::TMeterForm Host{700, 500};
    int Made = 0;

    // The demo meter, transparent on the form, with an image, at 42.5; side by side as made.
    TovGPMeter120* Make() {
        // Made cycles the x position through 0, 210 and 420, so up to three meters sit side by
        // side without overlapping.
        auto* M = Host.AddControl<TovGPMeter120>({(Made++ % 3) * 210, 0, 200, 0});
        demotest::ConfigureDemoMeter120(M);
        M->SetImageCollection(Images);
        M->SetImageIndex(0);
        M->SetValue(42.5);
        return M;
    }
    // Declared after Host because members are initialised in declaration order, and this
    // initialiser needs Host.Form().
    TImages120* Images = rtl::Create<TImages120>(Host.Form());
};

// Each case changes one property of a fresh demo meter, and the face must be rebuilt. The names in
// the third argument are left out of that check.
TEST_F(Meter120Face, EveryPropertyButValueRebuildsTheFace) {
    using C = TovGPMeter120;
    const std::vector<metertest::TFaceCase<C>> Cases = {
        {"Font", [](C* M) { M->GetFont()->SetName("Tahoma"); }},
        {"TransparentBackground",
         [](C* M) { M->SetColor(vcl::clMaroon), M->SetTransparentBackground(false); }},
        {"AutoSizeFont", [](C* M) { M->SetAutoSizeFont(false); }},
        {"ArrowColor", [](C* M) { M->SetArrowColor(vcl::clBlue); }},
        {"ArrowColorAlpha", [](C* M) { M->SetArrowColorAlpha(90); }},
        {"ArrowType", [](C* M) { M->SetArrowType(ovgpatArrow); }},
        {"ArrowWidth", [](C* M) { M->SetArrowWidth(6); }},
        {"ArrowShadow", [](C* M) { M->SetArrowShadow(false); }},
        {"CenterFrameColor", [](C* M) { M->SetCenterFrameColor(vcl::clBlue); }},
        {"CenterFrameColorAlpha", [](C* M) { M->SetCenterFrameColorAlpha(60); }},
        {"CenterFillColor", [](C* M) { M->SetCenterFillColor(vcl::clYellow); }},
        {"CenterFillColorAlpha", [](C* M) { M->SetCenterFillColorAlpha(200); }},
        {"CenterFillStyle", [](C* M) { M->SetCenterFillStyle(ovgpsfColor); }},
        {"CenterFrameWidth", [](C* M) { M->SetCenterFrameWidth(4); }},
        {"DrawTextMode", [](C* M) { M->SetDrawTextMode(ovdtmGDIPlus); }},
        {"ImageCollection", [](C* M) { M->SetImageCollection(nullptr); }},
        {"ImageIndex", [](C* M) { M->SetImageIndex(1); }},
        {"FormatStrLabel", [](C* M) { M->SetFormatStrLabel("0.0"); }},
        {"FormatStrValue", [](C* M) { M->SetFormatStrValue("0.00"); }},
        {"MinValue", [](C* M) { M->SetMinValue(-50); }},
        {"MaxValue", [](C* M) { M->SetMaxValue(200); }},
        {"ValueHint", [](C* M) { M->SetValueHint("km"); }},
        {"ValueHintColor", [](C* M) { M->SetValueHintColor(vcl::clRed); }},
        {"ScaleSteps", [](C* M) { M->SetScaleSteps(4); }},
        {"ScaleSubSteps", [](C* M) { M->SetScaleSubSteps(1); }},
        {"ScaleSections", [](C* M) { M->GetScaleSections()->Items(0)->SetColor(vcl::clBlue); }},
        {"ScaleDivider", [](C* M) { M->SetScaleDivider(10); }},
        {"TicksColor", [](C* M) { M->SetTicksColor(vcl::clRed); }},
        {"TicksColorAlpha", [](C* M) { M->SetTicksColorAlpha(255); }},
        {"TicksWidth", [](C* M) { M->SetTicksWidth(3); }},
        {"TicksSmallWidth", [](C* M) { M->SetTicksSmallWidth(4); }},
        {"ShowScaleTicks", [](C* M) { M->SetShowScaleTicks(false); }},
        {"ShowScaleLabels", [](C* M) { M->SetShowScaleLabels(false); }},
        {"ShowImage", [](C* M) { M->SetShowImage(false); }},
        {"ShowValueAsHint", [](C* M) { M->SetShowValueAsHint(true); }},
        {"Color", [](C* M) { M->SetColor(vcl::clMaroon); }},
        {"Enabled", [](C* M) { M->SetEnabled(false); }},
    };
    metertest::ExpectFaceFollowsEveryProperty<C>(
        [this] { return Make(); }, Cases,
        {"ShowHint", "Value", "OnGetArrowColor", "OnGetCenterColor", "OnGetCenterFrameColor"}, &Capture);
}

// Each meter paints once before the change, so a face already exists when the property or value
// moves. The two paths must then differ by at most 1, as FaceAgainstDirect measures it.
TEST_F(Meter120Face, KeptFacePaintsWhatDirectDrawingPaints) {
    struct {
        const char* What;
        std::function<void(TovGPMeter120*)> Set;
    } const Cases[] = {
        {"at 0", [](TovGPMeter120* M) { M->SetValue(0); }},
        {"at 42.5", [](TovGPMeter120* M) { M->SetValue(42.5); }},
        {"at 100", [](TovGPMeter120* M) { M->SetValue(100); }},
        {"value as hint", [](TovGPMeter120* M) { M->SetShowValueAsHint(true), M->SetValue(77); }},
        {"wedge needle", [](TovGPMeter120* M) { M->SetArrowType(ovgpatArrow), M->SetValue(80); }},
        {"after a resize", [](TovGPMeter120* M) { M->SetWidth(151); }},
        {"at 144 ppi", [](TovGPMeter120* M) { M->ScaleForPPI(144); }},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.What);
        TovGPMeter120* M = Make();
        M->RePaintControl();
        C.Set(M);
        EXPECT_LE(metertest::FaceAgainstDirect(M, &Capture), 1);
        M->Free();
    }
    // The second half sets the demo meter, transparent, over a gradient panel. The face must then
    // reproduce the background behind it as well.
    auto* Panel = rtl::Create<metertest::TGradientPanel>(Host.Form());
    Panel->SetParent(Host.Form());
    Panel->SetBounds(0, 200, 220, 140);
    auto* M = rtl::Create<TovGPMeter120>(Host.Form());
    demotest::ConfigureDemoMeter120(M);
    M->SetParent(Panel);
    M->SetBounds(9, 9, 200, 0);
    for (const double Value : {0.0, 42.5, 100.0}) {
        SCOPED_TRACE(testing::Message() << "over a gradient at " << Value);
        M->SetValue(Value);
        EXPECT_LE(metertest::FaceAgainstDirect(M, &Capture), 1);
    }
}

// Twenty-one values from 0 to 98 must reuse the face built by the first paint, without another
// build.
TEST_F(Meter120Face, ValuesReuseTheFaceAndHandlersAnswerEveryPaint) {
    TovGPMeter120* M = Make();
    M->RePaintControl();
    const unsigned Builds = M->GetFaceBuilds();
    for (int I = 0; I <= 20; ++I)
        M->SetValue(I * 4.9);
    EXPECT_EQ(M->GetFaceBuilds(), Builds);
    // A hub handler keeps the hub dynamic: its answer shows on every paint.
    metertest::TColorLog Log;
    int Calls = 0;
    Log.WatchArrowAndHub(M);
    // Each paint asks the arrow colour once, so the parity of Calls tells which colour the last
    // paint used.
    Log.OnArrow = [&Calls](vcl::TColor& AColor, uint8_t&) {
        AColor = ++Calls % 2 ? vcl::clRed : vcl::clBlue;
    };
    M->SetCenterFillStyle(ovgpsfColor);
    for (int Paint = 0; Paint < 3; ++Paint) {
        // Alternating 50 and 51 makes each SetValue a real change, so each pass paints. The pixel
        // (100, 60) lies on the near-vertical needle.
        M->SetValue(50 + Paint % 2);
        auto B = Capture(M);
        EXPECT_EQ(Rgb(B.get(), 100, 60), Calls % 2 ? 0xFF0000u : 0x0000FFu) << "paint " << Paint;
    }
}

} // namespace
} // namespace orvanta
