// tests/orvanta/ovGPButtonTest.cpp
// The vector-drawn push button: its options and badge, its painter (arrow, gradient, split passes,
// badge) checked in the call log and in pixels; the button's state rule, roles, light and kept
// face driven by queued input on a headless form.
#include "orvanta/ovGPControls.h"

#include "DrawTestSupport.h"
#include "PumpSupport.h"
#include "demo/DemoButtons.h"
#include "demo/DemoMeter.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Object.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Input.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using gdip::TGPCallRecorder;
using gdip::TGPOp;
using testsupport::Opaque;
using testsupport::TPixels;

// ---------------------------------------------------------------------------------------------
// Options

struct TOptionsProbe {
    // Each probe owns fresh options whose OnChange the constructor points at Changed, so Changes
    // counts every change notice the options raise from then on.
    rtl::Owned<TovGPButtonOptions> Options = rtl::MakeOwned<TovGPButtonOptions>();
    int Changes = 0;
    TOptionsProbe() { Options->OnChange = rtl::MakeEvent<&TOptionsProbe::Changed>(this); }
    void Changed(rtl::TObject*) { ++Changes; }
};

// Each case writes one value outside the accepted range and expects the default to stay, with no
// change notice. Gradient fill and the modern arrow are switched on first. Gradient and thickness
// settings otherwise store without a notice, so a silent, unchanged value here shows the value was
// refused rather than stored hidden.
TEST(GPButtonOptions, OutOfRangeValuesAreIgnoredSilently) {
    struct {
        const char* Name;
        std::function<void(TovGPButtonOptions&)> Set;
        std::function<int(const TovGPButtonOptions&)> Get;
        // The value the getter must still answer after the refused write, which is the option's
        // default.
        int Stored;
    } const Cases[] = {
        {"ArrowSize 6", [](auto& O) { O.SetArrowSize(6); }, [](auto& O) { return O.GetArrowSize(); }, 9},
        {"FrameWidth 0", [](auto& O) { O.SetFrameWidth(0); }, [](auto& O) { return O.GetFrameWidth(); }, 1},
        {"ShapeCornerRadius 0", [](auto& O) { O.SetShapeCornerRadius(0); },
         [](auto& O) { return O.GetShapeCornerRadius(); }, 10},
        {"ArrowThickness 0", [](auto& O) { O.SetArrowThickness(0); },
         [](auto& O) { return int(O.GetArrowThickness()); }, 2},
        {"ShapeFillGradientAngle 361", [](auto& O) { O.SetShapeFillGradientAngle(361); },
         [](auto& O) { return O.GetShapeFillGradientAngle(); }, 90},
        {"ShapeFillGradientPressedAngle -361", [](auto& O) { O.SetShapeFillGradientPressedAngle(-361); },
         [](auto& O) { return O.GetShapeFillGradientPressedAngle(); }, -90},
        {"ArrowAreaSize -1", [](auto& O) { O.SetArrowAreaSize(-1); },
         [](auto& O) { return O.GetArrowAreaSize(); }, 0},
        {"ShapeStyleLineSize -1", [](auto& O) { O.SetShapeStyleLineSize(-1); },
         [](auto& O) { return O.GetShapeStyleLineSize(); }, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TOptionsProbe P;
        P.Options->SetShapeFillStyle(ovgpsfGradient);
        P.Options->SetArrowType(ovgpatModern);
        // Switching fill style and arrow type may itself notify, so the count restarts before the
        // write under test.
        P.Changes = 0;
        C.Set(*P.Options);
        EXPECT_EQ(C.Get(*P.Options), C.Stored);
        EXPECT_EQ(P.Changes, 0);
    }
}

// Gradient settings show only with the gradient fill, the thickness only on the stroked arrow:
// otherwise they are stored without a repaint.
TEST(GPButtonOptions, SettingsThatDoNotShowStoreWithoutChange) {
    // Each case pairs a setting with the option that makes it show: gradient fill for the angles
    // and offset, the modern arrow for the thickness.
    struct {
        const char* Name;
        std::function<void(TovGPButtonOptions&)> Show; // makes the setting visible
        std::function<void(TovGPButtonOptions&)> Set;
        std::function<int(const TovGPButtonOptions&)> Get;
        int Value;
    } const Cases[] = {
        {"angle", [](auto& O) { O.SetShapeFillStyle(ovgpsfGradient); },
         [](auto& O) { O.SetShapeFillGradientAngle(45); },
         [](auto& O) { return O.GetShapeFillGradientAngle(); }, 45},
        {"pressed angle", [](auto& O) { O.SetShapeFillStyle(ovgpsfGradient); },
         [](auto& O) { O.SetShapeFillGradientPressedAngle(-360); },
         [](auto& O) { return O.GetShapeFillGradientPressedAngle(); }, -360},
        {"offset", [](auto& O) { O.SetShapeFillStyle(ovgpsfGradient); },
         [](auto& O) { O.SetShapeFillGradientColorOffset(40); },
         [](auto& O) { return int(O.GetShapeFillGradientColorOffset()); }, 40},
        {"thickness", [](auto& O) { O.SetArrowType(ovgpatModern); }, [](auto& O) { O.SetArrowThickness(3); },
         [](auto& O) { return int(O.GetArrowThickness()); }, 3},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Every case runs hidden and then shown on a fresh probe, so the value is checked for
        // being stored either way and only the notice count differs.
        for (const bool Shown : {false, true}) {
            TOptionsProbe P;
            if (Shown)
                C.Show(*P.Options);
            P.Changes = 0;
            C.Set(*P.Options);
            EXPECT_EQ(C.Get(*P.Options), C.Value);
            // Only a visible setting raises a notice: one when shown, none when hidden.
            EXPECT_EQ(P.Changes, Shown ? 1 : 0) << (Shown ? "shown" : "hidden");
            // Writing the same value a second time must leave the count where it was in both runs.
            C.Set(*P.Options);
            EXPECT_EQ(P.Changes, Shown ? 1 : 0) << "an unchanged value fires nothing";
        }
    }
}

// The source gets look settings, then a second hot colour, gradient angle, modern arrow, thickness
// and pressed-hot colours. After Assign the destination holds the look but answers the defaults
// for those last five: clNone, 90, default arrow, 2 and false.
TEST(GPButtonOptions, AssignCopiesTheLookButNotTheGradientOrArrowDetails) {
    TOptionsProbe From, To;
    TovGPButtonOptions& S = *From.Options;
    S.SetHotColor(vcl::clRed);
    S.SetFrameWidth(3);
    S.SetFramePressedColorAlpha(77);
    S.SetShapeStyle(ovgpEllipse);
    S.SetArrowDisabledColorAlpha(9);
    S.SetShapeStyleLineSize(12);
    S.SetShapeFillStyle(ovgpsfGradient);
    S.SetHotColor2(vcl::clBlue);
    S.SetShapeFillGradientAngle(30);
    S.SetArrowType(ovgpatModern);
    S.SetArrowThickness(5);
    S.SetPressedHotColors(true);
    // Only notices raised by Assign itself are counted.
    To.Changes = 0;
    To.Options->Assign(&S);
    const TovGPButtonOptions& D = *To.Options;
    EXPECT_EQ(D.GetHotColor(), vcl::clRed);
    EXPECT_EQ(D.GetFrameWidth(), 3);
    EXPECT_EQ(D.GetFramePressedColorAlpha(), 77);
    EXPECT_EQ(D.GetShapeStyle(), ovgpEllipse);
    EXPECT_EQ(D.GetArrowDisabledColorAlpha(), 9);
    EXPECT_EQ(D.GetShapeStyleLineSize(), 12);
    EXPECT_EQ(D.GetShapeFillStyle(), ovgpsfGradient);
    // From here on the values are the defaults, not the source's, so Assign does not carry these
    // settings.
    EXPECT_EQ(D.GetHotColor2(), vcl::clNone);
    EXPECT_EQ(D.GetShapeFillGradientAngle(), 90);
    EXPECT_EQ(D.GetArrowType(), ovgpatDefault);
    EXPECT_EQ(D.GetArrowThickness(), 2);
    EXPECT_FALSE(D.GetPressedHotColors());
    // Assign copies into the destination without raising its OnChange.
    EXPECT_EQ(To.Changes, 0);
}

// The readers answer stored colours; the state getters answer for the painted state, through the
// custom style while StyleColors is on.
TEST(GPButtonOptions, StateGettersPickTheStateAndApplyTheStyle) {
    // With the custom look active the styled colours are written as 0x00AA00 combined with the low
    // byte of the system colour the state should resolve to. The hot face, set to clLime, is the
    // one colour expected to come through as stored.
    drawtest::TLookScope Look(drawtest::TLook::Custom);
    TOptionsProbe P;
    TovGPButtonOptions& O = *P.Options;
    O.SetNormalColor(vcl::clBtnFace);
    O.SetHotColor(vcl::clLime);
    // Per painted state: expected face, frame and font colour and the arrow's alpha. Normal gives
    // 200, hot and pressed 255, disabled 125.
    struct {
        TovsCtrlState State;
        vcl::TColor Color, Frame, Font;
        uint8_t ArrowAlpha;
    } const Cases[] = {
        {ovsNormal, 0x00AA00 | (vcl::clBtnFace & 0xFF), 0x00AA00 | (vcl::clBtnShadow & 0xFF),
         0x00AA00 | (vcl::clBtnText & 0xFF), 200},
        {ovsHot, vcl::clLime, 0x00AA00 | (vcl::clHighlight & 0xFF), 0x00AA00 | (vcl::clBtnText & 0xFF), 255},
        {ovsPressed, 0x00AA00 | (vcl::clBtnShadow & 0xFF), 0x00AA00 | (vcl::clHighlight & 0xFF),
         0x00AA00 | (vcl::clBtnText & 0xFF), 255},
        {ovsDisabled, 0x00AA00 | (vcl::clBtnFace & 0xFF), 0x00AA00 | (vcl::clBtnShadow & 0xFF),
         0x00AA00 | (vcl::clBtnShadow & 0xFF), 125},
    };
    // One options object serves every case, so only SetState changes between rows.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(C.State));
        O.SetState(C.State);
        EXPECT_EQ(O.GetColor(), C.Color);
        EXPECT_EQ(O.GetFrameColor(), C.Frame);
        EXPECT_EQ(O.GetFontColor(), C.Font);
        EXPECT_EQ(O.GetArrowColorAlpha(), C.ArrowAlpha);
    }
    // Although GetColor answered a styled colour in the normal state, the reader still returns
    // what was stored.
    EXPECT_EQ(O.GetNormalColor(), vcl::clBtnFace) << "readers answer the stored colour";
    // With StyleColors off the state getter returns the stored normal colour unchanged.
    O.SetStyleColors(false);
    O.SetState(ovsNormal);
    EXPECT_EQ(O.GetColor(), vcl::clBtnFace);
}

// ---------------------------------------------------------------------------------------------
// Badge

TEST(GPButtonBadge, ChangesRepaintOnlyWhileVisible) {
    // Changes counts the badge's notices through a small local counter object whose address the
    // event holds.
    auto Badge = rtl::MakeOwned<TovGPButtonBadge>();
    int Changes = 0;
    struct TCounter {
        int* Count;
        void Changed(rtl::TObject*) { ++*Count; }
    } Counter{&Changes};
    Badge->OnChange = rtl::MakeEvent<&TCounter::Changed>(&Counter);
    // Each edit takes an index so that 0 and 1 give different values; every call is then a real
    // change and not a repeat of the stored value.
    const std::function<void(int)> Edits[] = {
        [&](int I) { Badge->SetColor(I ? vcl::clBlue : vcl::clGreen); },
        [&](int I) { Badge->SetColorAlpha(uint8_t(100 + I)); },
        [&](int I) { Badge->SetText(I ? "7" : "8"); },
        [&](int I) { Badge->GetFont()->SetHeight(-12 - I); },
    };
    // Four edits while hidden raise nothing.
    for (const auto& Edit : Edits)
        Edit(0);
    EXPECT_EQ(Changes, 0) << "hidden";
    Badge->SetVisible(true);
    EXPECT_EQ(Changes, 1);
    // Becoming visible raised one notice; the four edits now raise one each, giving 1 + 4 = 5.
    for (const auto& Edit : Edits)
        Edit(1);
    EXPECT_EQ(Changes, 5);
    Badge->SetVisible(false);
    EXPECT_EQ(Changes, 6) << "hiding repaints too";
    // The badge font's default name.
    EXPECT_EQ(Badge->GetFont()->GetName(), "Tahoma");
}

// ---------------------------------------------------------------------------------------------
// Painter

struct TPaintProbe {
    // The painter's inputs: the params point at the probe's own options, badge and font. Pixels is
    // a canvas of the probe's size filled with opaque clBtnFace, so any pixel that changes was
    // painted.
    rtl::Owned<TovGPButtonOptions> Options = rtl::MakeOwned<TovGPButtonOptions>();
    rtl::Owned<TovGPButtonBadge> Badge = rtl::MakeOwned<TovGPButtonBadge>();
    rtl::Owned<vcl::TFont> Font = rtl::MakeOwned<vcl::TFont>();
    TovGPButtonPaintParams P;
    TPixels Pixels;

    // The default size, 100 by 35, matches the buttons the form tests add.
    TPaintProbe(int AWidth = 100, int AHeight = 35) : Pixels(AWidth, AHeight, Opaque(vcl::clBtnFace)) {
        P.Width = AWidth;
        P.Height = AHeight;
        P.Options = Options.get();
        P.Badge = Badge.get();
        P.Font = Font.get();
    }
    // Draws all three face parts onto the same canvas in the order under, dynamic, over.
    void Paint() {
        for (const TovFacePart Part : {ovfpUnder, ovfpDynamic, ovfpOver})
            PaintGPButtonPart(Pixels.Canvas(), P, Part);
    }
};

// The menu arrow's box (left, top) by position, area and reading order: a filled triangle whose
// corners sit at the box's edges and halves.
TEST(GPButtonPainter, MenuArrowBoxFollowsPositionAndArea) {
    // Each case gives the arrow's position, reading order, direction and area size, and the box's
    // expected top-left corner. The pointing-right case keeps the plain right box and turns only
    // the triangle.
    struct {
        const char* Name;
        bool Bottom, RightToLeft, PointsRight;
        int Area;
        int X, Y;
    } const Cases[] = {
        {"right", false, false, false, 0, 82, 12},
        {"right, area 20", false, false, false, 20, 85, 12},
        {"bottom", true, false, false, 0, 46, 17},
        {"bottom, area 20", true, false, false, 20, 46, 19},
        {"right to left", false, true, false, 0, 9, 12},
        {"right to left, area 20", false, true, false, 20, 6, 12},
        {"pointing right", false, false, true, 0, 82, 12},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TPaintProbe T;
        // AnyMenu alone turns the arrow on; the probe without it at the end draws no polygon.
        T.P.AnyMenu = true;
        T.P.ArrowAtBottom = C.Bottom;
        T.P.RightToLeft = C.RightToLeft;
        T.P.ArrowPointsRight = C.PointsRight;
        T.Options->SetArrowAreaSize(C.Area);
        TGPCallRecorder Recorder;
        T.Paint();
        // The arrow is the only filled polygon the face draws, so exactly one is expected.
        const auto Arrows = Recorder.Find(TGPOp::FillPolygon);
        ASSERT_EQ(Arrows.size(), 1u) << Recorder.Dump();
        // Text colour at alpha 200, the normal state's arrow alpha.
        EXPECT_EQ(Arrows[0]->Brush->Color, ColorToGPColor(vcl::clBtnText, 200));
        const float X = float(C.X), Y = float(C.Y);
        // The corners come from the default arrow size of 9. The downward triangle spans X to X +
        // 9 at Y + 4 with its tip at X + 4.5, Y + 9. The rightward one spans Y to Y + 9 at X + 4
        // with its tip at X + 9, Y + 4.
        const std::vector<float> Expected = C.PointsRight
                                                ? std::vector<float>{X + 4, Y, X + 9, Y + 4, X + 4, Y + 9}
                                                : std::vector<float>{X, Y + 4, X + 4.5f, Y + 9, X + 9, Y + 4};
        EXPECT_EQ(Arrows[0]->Args, Expected);
    }
    TPaintProbe NoMenu;
    TGPCallRecorder Recorder;
    NoMenu.Paint();
    EXPECT_EQ(Recorder.Count(TGPOp::FillPolygon), 0u) << "no menu, no arrow";
}

// Without a second colour the gradient runs from lighter to darker than the state's colour, over
// the fill rectangle grown by a pixel, at the pressed angle when pressed.
TEST(GPButtonPainter, GradientDerivesItsColoursAndTurnsWhenPressed) {
    // Normal and pressed share one stored colour, so the only difference between the first two
    // cases is the angle: 90 normally, -90 pressed.
    struct {
        TovsCtrlState State;
        vcl::TColor Color2;
        float Angle;
    } const Cases[] = {
        {ovsNormal, vcl::clNone, 90}, {ovsPressed, vcl::clNone, -90}, {ovsNormal, vcl::clYellow, 90}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(C.State));
        TPaintProbe T;
        // Stored colours are used as set, which lets the expected gradient ends be computed from
        // 0x00806040 directly.
        T.Options->SetStyleColors(false);
        T.Options->SetShapeFillStyle(ovgpsfGradient);
        T.Options->SetNormalColor(0x00806040);
        T.Options->SetPressedColor(0x00806040);
        // The second colour's alpha 99 is expected only when a second colour is given. The derived
        // ends are both opaque.
        T.Options->SetNormalColor2Alpha(99);
        T.Options->SetNormalColor2(C.Color2);
        T.P.State = C.State;
        TGPCallRecorder Recorder;
        T.Paint();
        const auto Fills = Recorder.Find(TGPOp::FillRectangle);
        // The gradient face is the single rectangle fill.
        ASSERT_EQ(Fills.size(), 1u) << Recorder.Dump();
        const gdip::TGPBrushData& B = *Fills[0]->Brush;
        ASSERT_EQ(B.Type, gdip::BrushTypeLinearGradient);
        EXPECT_EQ(B.Angle, C.Angle);
        EXPECT_FALSE(B.AngleScalable);
        // The 100 by 35 face grown by one pixel and shifted half a pixel: -0.5, -0.5, 101, 36.
        EXPECT_EQ(B.Rect, (gdip::TGPRectF{-0.5f, -0.5f, 101, 36}));
        // With no second colour the ends are the state colour made 25 lighter and 25 darker;
        // otherwise the stored colour and the second colour at its own alpha.
        if (C.Color2 == vcl::clNone) {
            EXPECT_EQ(B.Colors[0], ColorToGPColor(LighterColor(0x00806040, 25), 255));
            EXPECT_EQ(B.Colors[1], ColorToGPColor(DarkerColor(0x00806040, 25), 255));
        } else {
            EXPECT_EQ(B.Colors[0], ColorToGPColor(0x00806040, 255));
            EXPECT_EQ(B.Colors[1], ColorToGPColor(vcl::clYellow, 99));
        }
    }
}

// A down button under the mouse with PressedHotColors keeps hot colours in the pressed frame.
TEST(GPButtonPainter, PressedHotColorsFrameTheHotFaceInThePressedFrame) {
    // The state passed stays hot in both paints; only MouseIn changes, and it alone decides
    // between the pressed frame colour and the hot one.
    TPaintProbe T;
    T.Options->SetStyleColors(false);
    T.Options->SetFrameHotColor(vcl::clRed);
    T.Options->SetFramePressedColor(vcl::clBlue);
    T.Options->SetFramePressedColorAlpha(128);
    T.Options->SetPressedHotColors(true);
    T.P.State = ovsHot;
    T.P.Down = true;
    T.P.MouseIn = true;
    TGPCallRecorder Recorder;
    T.Paint();
    const auto Frames = Recorder.Find(TGPOp::DrawRectangle);
    ASSERT_EQ(Frames.size(), 1u);
    EXPECT_EQ(Frames[0]->Pen->Color, ColorToGPColor(vcl::clBlue, 128));
    T.P.MouseIn = false;
    // Clearing the log makes the second paint's frame the first and only rectangle found.
    Recorder.Clear();
    T.Paint();
    // With the pointer out the frame falls back to the hot frame colour at full alpha.
    EXPECT_EQ(Recorder.Find(TGPOp::DrawRectangle).at(0)->Pen->Color, ColorToGPColor(vcl::clRed, 255));
}

// An open split menu: the main part hot, the split part pressed, the separator in the font colour
// at alpha 50 between the frame lines; each pass stays inside its part.
TEST(GPButtonPainter, OpenSplitMenuPaintsThreeClippedPasses) {
    // Normal, hot and pressed faces get distinct colours, so each pixel shows which pass painted
    // it.
    TPaintProbe T;
    TovGPButtonOptions& O = *T.Options;
    O.SetStyleColors(false);
    O.SetFrameWidth(2);
    O.SetNormalColor(vcl::clWhite);
    O.SetHotColor(vcl::clLime);
    O.SetPressedColor(vcl::clNavy);
    O.SetFontNormalColor(vcl::clBlack);
    // The state stays normal: the main part's hot colour comes from the split menu being dropped,
    // not from the state.
    T.P.SplitButton = T.P.SplitMenu = T.P.AnyMenu = T.P.SplitDropped = true;
    T.P.ShowMenuArrow = false;
    T.P.State = ovsNormal;
    T.Paint();
    // Three default arrow sizes less the frame width of 2: 27 - 2 = 25.
    const int SW = 3 * 9 - 2; // the split part's width
    // Pixels on both sides of the separator column: lime up to one left of it, navy from two right
    // of it to the right edge.
    EXPECT_EQ(T.Pixels.At(40, 17), Opaque(vcl::clLime));
    EXPECT_EQ(T.Pixels.At(100 - SW - 1, 17), Opaque(vcl::clLime));
    EXPECT_EQ(T.Pixels.At(100 - SW + 2, 17), Opaque(vcl::clNavy));
    EXPECT_EQ(T.Pixels.At(95, 17), Opaque(vcl::clNavy));
    // The separator: navy under black at alpha 50, one pixel wide (frame width div 2).
    const uint32_t Strip = T.Pixels.At(100 - SW, 17);
    // Black at alpha 50 over navy leaves navy's 128 channel at about 128 × 205 / 255 ≈ 102; the
    // tolerance of 2 allows for rounding.
    EXPECT_NEAR(int(Strip & 0xFF), 128 * 205 / 255, 2);
    // On the top row the separator column shows the same frame pixel as its neighbour in the
    // pressed part, so the strip stops at the frame.
    EXPECT_EQ(T.Pixels.At(100 - SW, 0), T.Pixels.At(100 - SW + 2, 0)) << "not over the frame";
}

// The badge: a capsule at least as wide as high in the top right corner (top left right to left).
TEST(GPButtonPainter, BadgeSitsInTheTopCorner) {
    // A single character gives a 19 by 19 box at the right edge, 81 to 100, or at the left edge, 0
    // to 19, in right-to-left reading.
    for (const bool RightToLeft : {false, true}) {
        SCOPED_TRACE(RightToLeft ? "right to left" : "left to right");
        TPaintProbe T;
        T.Badge->SetText("7");
        T.Badge->SetVisible(true);
        T.P.RightToLeft = RightToLeft;
        T.Paint();
        const vcl::TRect Expected = RightToLeft ? vcl::Rect(0, 0, 19, 19) : vcl::Rect(81, 0, 100, 19);
        EXPECT_EQ(T.Badge->ControlRect, Expected);
        // The box's middle column, 90 or 9, where the capsule is expected to be filled with the
        // badge's red near its top.
        const int CX = (Expected.Left + Expected.Right) / 2;
        EXPECT_EQ(T.Pixels.At(CX, 2), Opaque(vcl::clRed));
        // The box's own corner pixel is left unfilled by the rounded ends.
        EXPECT_NE(T.Pixels.At(Expected.Left, 0), Opaque(vcl::clRed)) << "round corners";
    }
}

// ---------------------------------------------------------------------------------------------
// The button

// Opens the button's protected state to the tests and counts its clicks.
class TProbeButton : public TovGPButton {
    RTL_CLASS(TProbeButton, TovGPButton)
public:
    // Every OnClick is counted in Clicks, so tests can tell a click from a drop-down or a lift.
    explicit TProbeButton(rtl::TComponent* AOwner) : TovGPButton(AOwner) {
        OnClick = rtl::MakeEvent<&TProbeButton::Clicked>(this);
    }
    using TovGPButton::ChangeScale;
    using TovGPButton::FDown;
    using TovGPButton::FIsDown;
    using TovGPButton::FMenuDroppedDown;
    using TovGPButton::FMouseIn;
    using TovGPButton::FPressed;
    using TovGPButton::GetCtrlState;
    int Clicks = 0;
    void Clicked(rtl::TObject*) { ++Clicks; }
};

} // namespace
RTL_DESCRIBE(TProbeButton, B) {}
namespace {

// Each test gets a 320 by 200 host form and a controllable clock. Later advances that clock before
// pumping, so timed steps such as ripple ticks happen exactly when a test asks.
class GPButton : public testing::Test {
protected:
    demotest::TMeterForm Host{320, 200};
    pumpsupport::TFakeClock Clock;

    // The button is owned and parented by the host form. A pump after sizing handles the messages
    // its creation queued before the test acts.
    TProbeButton* Add(int ALeft = 10, int ATop = 10, int AWidth = 100, int AHeight = 35) {
        auto* B = rtl::Create<TProbeButton>(Host.Form());
        B->SetParent(Host.Form());
        B->SetBounds(ALeft, ATop, AWidth, AHeight);
        Pump();
        return B;
    }
    static win::HeadlessBackend& Input() { return *win::GetHeadlessBackend(); }
    // The headless backend moves the screen pointer, so the client point is converted to screen
    // coordinates first.
    void MoveTo(vcl::TControl* AControl, int X, int Y) {
        const vcl::TPoint P = AControl->ClientToScreen(vcl::Point(X, Y));
        Input().MoveMouse(P.X, P.Y);
        Pump();
    }
    // Through the application's loop, which turns keys into the form's dialog keys.
    static void Pump() {
        vcl::Application()->ProcessMessages();
        win::PresentWindows();
    }
    // Moves the clock on by the given time, then lets the loop handle what came due.
    void Later(double AMilliseconds) {
        Clock.Advance(AMilliseconds);
        Pump();
    }
};

// Cases run from most to least specific, so each row shows one condition outranking the later
// ones. Down outranks disabled, disabled outranks the mouse, and pressed counts only with the
// mouse in. A fresh button per case keeps state from carrying over.
TEST_F(GPButton, StateRuleFirstMatchWins) {
    struct {
        const char* Name;
        std::function<void(TProbeButton*)> Set;
        TovsCtrlState State;
    } const Cases[] = {
        {"down, mouse in, pressed-hot colours",
         [](auto* B) { B->FDown = B->FMouseIn = true, B->GetOptions()->SetPressedHotColors(true); }, ovsHot},
        {"down, mouse in", [](auto* B) { B->FDown = B->FMouseIn = true; }, ovsPressed},
        {"down, disabled", [](auto* B) { B->FDown = true, B->SetEnabled(false); }, ovsPressed},
        {"disabled, mouse in", [](auto* B) { B->SetEnabled(false), B->FMouseIn = true; }, ovsDisabled},
        {"split dropped, held", [](auto* B) { B->FMenuDroppedDown = B->FIsDown = true; }, ovsHot},
        {"mouse in, pressed", [](auto* B) { B->FMouseIn = B->FPressed = true; }, ovsPressed},
        {"held by keys", [](auto* B) { B->FIsDown = true; }, ovsPressed},
        {"pressed, mouse out", [](auto* B) { B->FPressed = true; }, ovsNormal},
        {"mouse in", [](auto* B) { B->FMouseIn = true; }, ovsHot},
        {"active default",
         [](auto* B) {
             // Making the button the default and sending the focus-changed notice by hand is what
             // gives it the active default role expected to show hot.
             B->SetDefault(true);
             B->Perform(win::CM_FOCUSCHANGED, 0, 0);
         },
         ovsHot},
        {"focused", [](auto* B) { B->SetFocus(); }, ovsFocused},
        {"focused without CanFocused", [](auto* B) { B->SetFocus(), B->SetCanFocused(false); }, ovsNormal},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TProbeButton* B = Add();
        C.Set(B);
        EXPECT_EQ(B->GetCtrlState(), C.State);
        // Deleting the case's button leaves the form with no leftover controls for the next case.
        delete B;
    }
}

// Choosing the rounded shape does not resize by itself. The next SetBounds makes the width follow
// the height, 35, and a later width of 80 is held at 35 too.
TEST_F(GPButton, RoundedStaysSquare) {
    TProbeButton* B = Add(10, 10, 100, 35);
    B->GetOptions()->SetShapeStyle(ovgpRounded);
    EXPECT_EQ(B->GetWidth(), 100) << "until the bounds are set again";
    B->SetBounds(10, 10, 100, 35);
    EXPECT_EQ(B->GetWidth(), 35);
    EXPECT_EQ(B->GetHeight(), 35);
    B->SetWidth(80);
    EXPECT_EQ(B->GetWidth(), 35);
}

// With caption hidden the stored width without caption, 40, is taken. Showing the caption again
// with no width stored for it keeps 40 and costs one face build.
TEST_F(GPButton, ShowCaptionTakesTheWidthStoredForIt) {
    TProbeButton* B = Add(10, 10, 100, 35);
    B->SetWidthWithoutCaption(40);
    B->SetShowCaption(false);
    EXPECT_EQ(B->GetWidth(), 40);
    const unsigned Builds = B->GetFaceBuilds();
    B->SetShowCaption(true);
    EXPECT_EQ(B->GetWidth(), 40) << "no width stored for the caption";
    EXPECT_EQ(B->GetFaceBuilds(), Builds + 1) << "only repainted";
}

// A ripple step is drawn per 20 ms tick, fading from alpha 70 to 0 while it grows, centred where
// the pointer was last moved (x) and pressed (y), clipped to the capsule; the tick after the
// empty step ends it. None of this builds the face again.
TEST_F(GPButton, RippleFadesStepByStepInsideTheShape) {
    // The capsule shape is the one the ripple is clipped to. The pointer move to 30, 20 fixes the
    // ripple's x before the press.
    TProbeButton* B = Add(10, 10, 100, 35);
    B->GetOptions()->SetShapeStyle(ovgpRoundedLeftRight);
    B->SetFluentLightEffect(true);
    MoveTo(B, 30, 20);
    // The log starts after the move, so it holds the press and every tick that follows.
    gdip::TGPCallRecorder Recorder;
    // A press reported at another point than the last move: the ripple takes the move's x.
    B->Perform(win::WM_LBUTTONDOWN, win::MK_LBUTTON, win::MAKELPARAM(40, 25));
    Pump();
    // Builds are counted after the press has painted; ripple ticks must leave the count unchanged.
    const unsigned Builds = B->GetFaceBuilds();
    std::vector<int> Alphas;
    for (int Tick = 0; Tick <= 12; ++Tick) {
        SCOPED_TRACE(testing::Message() << "at " << Tick * 20 << " ms");
        std::vector<const gdip::TGPCall*> Lights;
        // Both the ripple and the hover spot are path-gradient fills, so they are collected
        // together in paint order.
        for (const gdip::TGPCall& Call : Recorder.Calls())
            if (Call.Op == TGPOp::FillPath && Call.Brush && Call.Brush->Type == gdip::BrushTypePathGradient)
                Lights.push_back(&Call);
        if (Tick <= 10) {
            // The press paints twice (its state, then the ripple's first step): the last paint counts.
            ASSERT_GE(Lights.size(), 2u) << "the ripple, then the hover spot\n" << Recorder.Dump();
            // The hover spot is painted last at alpha 50, which makes the ripple the one before
            // it.
            const gdip::TGPCall& Ripple = *Lights[Lights.size() - 2];
            EXPECT_EQ(Lights.back()->Brush->Color >> 24, 50u) << "the hover spot";
            Alphas.push_back(int(Ripple.Brush->Color >> 24));
            // The ellipse is given as x, y, width, height, so its centre is x + w / 2 and y + h /
            // 2: 30 from the move, 25 from the press.
            const auto& Ellipse = Ripple.Path->Figures.at(0).Pieces.at(0).Args;
            EXPECT_FLOAT_EQ(Ellipse[0] + Ellipse[2] / 2, 30);
            EXPECT_FLOAT_EQ(Ellipse[1] + Ellipse[3] / 2, 25);
            EXPECT_GE(Recorder.Count(TGPOp::SetClipPath), 1u) << "clipped to the capsule";
        } else {
            EXPECT_EQ(Lights.size(), 1u) << "only the hover spot";
        }
        // Still running at tick 11, whose step draws nothing, and stopped from tick 12 on.
        EXPECT_EQ(B->GetRippleRunning(), Tick <= 11);
        Recorder.Clear();
        Later(20);
    }
    // Eleven steps from 70 down by 7 each to 0, one per 20 ms tick.
    EXPECT_EQ(Alphas, (std::vector<int>{70, 63, 56, 49, 42, 35, 28, 21, 14, 7, 0}));
    EXPECT_FALSE(B->GetRippleRunning());
    EXPECT_EQ(B->GetFaceBuilds(), Builds);
    // The release after the ripple still delivers exactly one click.
    B->Perform(win::WM_LBUTTONUP, 0, win::MAKELPARAM(40, 25));
    EXPECT_EQ(B->Clicks, 1);
}

// A right-button press over the main part starts no ripple.
TEST_F(GPButton, NoRippleForTheRightButtonOrAPressThatOpensTheSplitPart) {
    TProbeButton* B = Add(10, 10, 100, 35);
    B->SetFluentLightEffect(true);
    MoveTo(B, 30, 20);
    Input().PressButton(win::VK_RBUTTON);
    Pump();
    EXPECT_FALSE(B->GetRippleRunning());
    Input().ReleaseButton(win::VK_RBUTTON);
    Pump();

    // With a custom drop-down and the split part on, a press at x 95 lands in the split part and
    // opens it instead of rippling.
    B->SetCustomDropDown(true);
    B->SetSplitButton(true);
    MoveTo(B, 95, 20);
    Input().PressButton();
    Pump();
    EXPECT_FALSE(B->GetRippleRunning());
    // The open part is closed before the release, so the next press starts from a closed menu.
    B->CloseUp(false);
    Input().ReleaseButton();
    Pump();
    MoveTo(B, 30, 20);
    Input().PressButton();
    Pump();
    EXPECT_TRUE(B->GetRippleRunning()) << "the main part still ripples";
    Input().ReleaseButton();
    Pump();
}

// The split part is hit where it is painted: three arrow sizes less the frame (26 px by default),
// or the arrow area.
TEST_F(GPButton, SplitPartIsHitWhereItIsPainted) {
    // With the default arrow size 9 and frame width 1 the split part is 27 - 1 = 26 wide. x 78
    // falls inside it, x 73 outside. An area of 30 moves the edge to 70: x 71 in, 69 out.
    struct {
        int Area, X;
        bool Opens;
    } const Cases[] = {
        {0, 100 - 22, true}, {0, 100 - 27, false}, {30, 100 - 29, true}, {30, 100 - 31, false}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "area " << C.Area << " at " << C.X);
        TProbeButton* B = Add(10, 10, 100, 35);
        int DropDowns = 0;
        struct TCounter {
            int* Count;
            void DroppedDown(rtl::TObject*) { ++*Count; }
        } Counter{&DropDowns};
        // DropDowns counts OnDropDown through the local counter, separately from the button's
        // clicks.
        B->OnDropDown = rtl::MakeEvent<&TCounter::DroppedDown>(&Counter);
        B->SetCustomDropDown(true);
        B->SetSplitButton(true);
        B->GetOptions()->SetArrowAreaSize(C.Area);
        MoveTo(B, C.X, 17);
        // A hit in the split part drops the menu and clicks nothing; a miss clicks the main part
        // once.
        Input().Click(B->ClientToScreen(vcl::Point(C.X, 17)).X, B->ClientToScreen(vcl::Point(C.X, 17)).Y);
        Pump();
        EXPECT_EQ(DropDowns, C.Opens ? 1 : 0);
        EXPECT_EQ(B->Clicks, C.Opens ? 0 : 1);
        // The menu is closed before the button is freed.
        B->CloseUp(false);
        delete B;
    }
}

// Sizes follow the scale; frame width, margin, spacing and arrow thickness only when asked to.
TEST_F(GPButton, RescalingScalesSizesAsConfigured) {
    // Each run scales by 3 / 2 with the optional scaling off and then on. Only frame width,
    // margin, spacing and arrow thickness differ between the runs.
    for (const bool Asked : {false, true}) {
        SCOPED_TRACE(Asked ? "scaled on request" : "kept unless asked");
        TProbeButton* B = Add();
        TovGPButtonOptions* O = B->GetOptions();
        O->SetFrameWidth(2);
        O->SetShapeCornerRadius(10);
        O->SetArrowSize(9);
        O->SetArrowAreaSize(20);
        O->SetShapeStyleLineSize(4);
        O->SetArrowThickness(3);
        O->SetArrowThicknessScaled(Asked);
        B->SetScaleFrameWidth(Asked);
        B->SetScaleMarginAndSpacing(Asked);
        B->SetMargin(4);
        B->SetSpacing(2);
        B->SetImageMargin(30);
        B->SetWidthWithCaption(100);
        B->GetBadge()->GetFont()->SetHeight(-11);
        // Multiplies by 3 and divides by 2: radius 10 to 15, area 20 to 30, line size 4 to 6,
        // image margin 30 to 45, caption width 100 to 150.
        B->ChangeScale(3, 2, false);
        EXPECT_EQ(O->GetFrameWidth(), Asked ? 3 : 2);
        EXPECT_EQ(O->GetShapeCornerRadius(), 15);
        // Halves are rounded away from zero here and below: thickness 4.5 to 5, badge font height
        // -16.5 to -17.
        EXPECT_EQ(O->GetArrowSize(), 14); // 13.5 rounds away from zero
        EXPECT_EQ(O->GetArrowAreaSize(), 30);
        EXPECT_EQ(O->GetShapeStyleLineSize(), 6);
        EXPECT_EQ(O->GetArrowThickness(), Asked ? 5 : 3);
        EXPECT_EQ(B->GetMargin(), Asked ? 6 : 4);
        EXPECT_EQ(B->GetSpacing(), Asked ? 3 : 2);
        EXPECT_EQ(B->GetImageMargin(), 45);
        EXPECT_EQ(B->GetWidthWithCaption(), 150);
        EXPECT_EQ(B->GetBadge()->GetFont()->GetHeight(), -17);
        delete B;
    }
}

// Enter clicks the active default button only while it can take the focus, as Escape clicks the
// cancel button only without shift keys.
TEST_F(GPButton, DefaultAndCancelAnswerEnterAndEscape) {
    // Another control holds the focus, so Enter and Escape reach the button only through its
    // default or cancel role, never as its own key.
    struct {
        const char* Name;
        bool Default, Cancel, Hidden;
        int Key, Shift;
        int Clicks;
    } const Cases[] = {
        {"default, Enter", true, false, false, win::VK_RETURN, 0, 1},
        {"default hidden, Enter", true, false, true, win::VK_RETURN, 0, 0},
        {"cancel, Escape", false, true, false, win::VK_ESCAPE, 0, 1},
        {"cancel, Shift+Escape", false, true, false, win::VK_ESCAPE, win::VK_SHIFT, 0},
        {"cancel, Ctrl+Escape", false, true, false, win::VK_ESCAPE, win::VK_CONTROL, 0},
        {"plain, Enter", false, false, false, win::VK_RETURN, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh edit per case holds the focus and is freed with the button at the end.
        auto* Edit = rtl::Create<vcl::TEdit>(Host.Form());
        Edit->SetParent(Host.Form());
        Edit->SetBounds(200, 150, 80, 20);
        TProbeButton* B = Add();
        B->SetDefault(C.Default);
        B->SetCancel(C.Cancel);
        Edit->SetFocus();
        Pump();
        // With an edit focused a default button is expected to be active before the key arrives.
        if (C.Default) {
            EXPECT_TRUE(B->GetActive());
        }
        // A hidden default cannot take the focus, so Enter is expected to leave it unclicked.
        if (C.Hidden)
            B->SetVisible(false);
        // The modifier is held down around the whole Escape press and released after it.
        if (C.Shift)
            Input().PressKey(C.Shift);
        Input().PressKey(C.Key);
        Input().ReleaseKey(C.Key);
        if (C.Shift)
            Input().ReleaseKey(C.Shift);
        Pump();
        EXPECT_EQ(B->Clicks, C.Clicks);
        delete B;
        delete Edit;
    }
}

// The role follows the property at once: no stale default keeps answering Enter.
TEST_F(GPButton, DefaultRoleFollowsTheProperty) {
    // While an edit is focused the default role follows SetDefault at once, on and off, and Enter
    // afterwards clicks nothing.
    TProbeButton* B = Add();
    auto* Edit = rtl::Create<vcl::TEdit>(Host.Form());
    Edit->SetParent(Host.Form());
    Edit->SetBounds(200, 150, 80, 20);
    Edit->SetFocus();
    Pump();
    B->SetDefault(true);
    EXPECT_TRUE(B->GetActive());
    B->SetDefault(false);
    EXPECT_FALSE(B->GetActive());
    Input().PressKey(win::VK_RETURN);
    Input().ReleaseKey(win::VK_RETURN);
    Pump();
    EXPECT_EQ(B->Clicks, 0);
}

// Focusing another vector button strips the default's active role, and Enter then clicks the
// focused button instead. Focusing the default again restores the role.
TEST_F(GPButton, FocusOnAnotherVectorButtonTakesTheDefaultRole) {
    TProbeButton* Default = Add(10, 10);
    TProbeButton* Other = Add(10, 60);
    Default->SetDefault(true);
    Other->SetFocus();
    Pump();
    EXPECT_FALSE(Default->GetActive());
    Input().PressKey(win::VK_RETURN);
    Input().ReleaseKey(win::VK_RETURN);
    Pump();
    EXPECT_EQ(Default->Clicks, 0);
    EXPECT_EQ(Other->Clicks, 1) << "the focused button clicks itself";
    Default->SetFocus();
    Pump();
    EXPECT_TRUE(Default->GetActive());
    // The state rule puts an active default in the hot state.
    EXPECT_EQ(Default->GetCtrlState(), ovsHot) << "an active default shows hot";
}

// A click on a button with ModalSetting on copies its modal result, here mrOk, onto the host form.
TEST_F(GPButton, ModalSettingSetsTheFormsModalResult) {
    TProbeButton* B = Add();
    B->SetModalResult(vcl::mrOk);
    B->SetModalSetting(true);
    MoveTo(B, 20, 20);
    Input().Click(B->ClientToScreen(vcl::Point(20, 20)).X, B->ClientToScreen(vcl::Point(20, 20)).Y);
    Pump();
    EXPECT_EQ(B->Clicks, 1);
    EXPECT_EQ(Host.Form()->GetModalResult(), vcl::mrOk);
    // The form's result is cleared before the test ends.
    Host.Form()->SetModalResult(vcl::mrNone);
}

// A button going down lifts the down vector buttons of its group without their clicking.
TEST_F(GPButton, GroupButtonsLiftEachOther) {
    // Two buttons share group 1 and a third is alone in group 2, which shows that lifting stays
    // inside one group.
    TProbeButton* A = Add(10, 10);
    TProbeButton* B = Add(10, 60);
    TProbeButton* Other = Add(150, 10);
    for (TProbeButton* X : {A, B})
        X->SetGroupIndex(1);
    Other->SetGroupIndex(2);
    Other->SetDown(true);
    // Each button going down counts one click; A being lifted by B adds none, so both end with
    // one.
    A->SetDown(true);
    B->SetDown(true);
    EXPECT_FALSE(A->GetDown());
    EXPECT_TRUE(B->GetDown());
    EXPECT_TRUE(Other->GetDown()) << "another group";
    EXPECT_EQ(A->Clicks, 1);
    EXPECT_EQ(B->Clicks, 1);
}

// A toggle button stays down after the first click and, with pressed-hot colours and the pointer
// still over it, shows hot. The second click lifts it, giving two clicks.
TEST_F(GPButton, ToggleWithPressedHotColorsShowsHotWhileHovered) {
    TProbeButton* B = Add();
    B->SetToggleMode(true);
    B->GetOptions()->SetPressedHotColors(true);
    MoveTo(B, 20, 20);
    const vcl::TPoint P = B->ClientToScreen(vcl::Point(20, 20));
    Input().Click(P.X, P.Y);
    Pump();
    EXPECT_TRUE(B->GetDown());
    EXPECT_EQ(B->GetCtrlState(), ovsHot);
    Input().Click(P.X, P.Y);
    Pump();
    EXPECT_FALSE(B->GetDown());
    EXPECT_EQ(B->Clicks, 2);
}

// The gallery's chosen item lends its caption and glyph when the button asks for them.
TEST_F(GPButton, GalleryItemLendsCaptionAndGlyphWhenAsked) {
    // GDI+ text makes the caption a DrawString call the log can read.
    TProbeButton* B = Add(10, 10, 160, 35);
    B->SetDrawTextMode(ovdtmGDIPlus);
    B->SetCaption("Own");
    auto* Images = rtl::Create<vcl::TImageList>(Host.Form());
    Images->SetWidth(16);
    Images->SetHeight(16);
    // Image 0 is lime and image 1 fuchsia, so a fuchsia pixel can only come from image 1.
    for (const vcl::TColor Color : {vcl::clLime, vcl::clFuchsia}) {
        vcl::TBitmap Glyph;
        Glyph.SetPixelFormat(vcl::pf24bit);
        Glyph.SetSize(16, 16);
        Glyph.GetCanvas()->GetBrush()->SetColor(Color);
        Glyph.GetCanvas()->FillRect(vcl::Rect(0, 0, 16, 16));
        Images->Add(&Glyph, nullptr);
    }
    auto* Gallery = rtl::Create<TovGalleryMenu>(Host.Form());
    Gallery->SetImages(Images);
    // Both items use image 1; index 1 picks the item captioned "Second".
    for (const char* Caption : {"First", "Second"}) {
        TovGalleryMenuItem* Item = Gallery->GetItems()->Add();
        Item->SetCaption(Caption);
        Item->SetImageIndex(1);
    }
    Gallery->SetItemIndex(1);
    B->SetGalleryMenu(Gallery);
    struct {
        bool UseCaption, UseImage;
        const char* Caption;
        bool Glyph;
    } const Cases[] = {
        {false, false, "Own", false}, {true, false, "Second", false}, {false, true, "Own", true}};
    // Only the captions and glyph the flags ask for come from the chosen item; otherwise the
    // button keeps "Own" and shows no glyph.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "caption " << C.UseCaption << ", image " << C.UseImage);
        B->SetUseGalleryMenuCaption(C.UseCaption);
        B->SetUseGalleryMenuImage(C.UseImage);
        B->FaceChanged(); // the caption is drawn with the face: have it drawn for the log
        gdip::TGPCallRecorder Recorder;
        const auto Shot = demotest::Capture(B);
        const auto Texts = Recorder.Find(TGPOp::DrawString);
        ASSERT_FALSE(Texts.empty()) << Recorder.Dump();
        for (const gdip::TGPCall* Text : Texts)
            EXPECT_EQ(Text->Text, C.Caption);
        // Scans the whole 160 by 35 capture for a pure fuchsia pixel.
        bool Fuchsia = false;
        for (int Y = 0; Y < 35; ++Y)
            for (int X = 0; X < 160; ++X)
                Fuchsia = Fuchsia || demotest::Rgb(Shot.get(), X, Y) == 0xFF00FFu;
        EXPECT_EQ(Fuchsia, C.Glyph);
    }
}

// ---------------------------------------------------------------------------------------------
// The kept face

TEST_F(GPButton, FaceIsBuiltOncePerStateOrPropertyChangeAndNeverForTheLight) {
    // Each listed change, after a pump, must build the face exactly once, however many repaints it
    // causes.
    TProbeButton* B = Add();
    demotest::ConfigureChangeValues(B);
    B->SetFluentLightEffect(true);
    Pump();
    const std::function<void(TProbeButton*)> Changes[] = {
        [](auto* B) { B->GetOptions()->SetHotColor(vcl::clBlue); },
        [](auto* B) { B->GetOptions()->SetShapeStyle(ovgpRoundedRect); },
        [](auto* B) { B->GetBadge()->SetVisible(true); },
        [](auto* B) { B->SetCaption("Other"); },
        [](auto* B) { B->SetImageMargin(30); },
        [](auto* B) { B->SetLayout(blGlyphTop); },
        [](auto* B) { B->SetShowCaption(false); },
        [](auto* B) { B->SetEnabled(false); },
    };
    for (const auto& Change : Changes) {
        const unsigned Before = B->GetFaceBuilds();
        Change(B);
        Pump();
        EXPECT_EQ(B->GetFaceBuilds(), Before + 1);
    }
    // Re-enabling and entering are state changes that may build, so counting starts after the
    // first move in.
    B->SetEnabled(true);
    MoveTo(B, 20, 20);
    const unsigned Hovered = B->GetFaceBuilds();
    // Nineteen moves within the button change only the light's position and must build nothing.
    for (int X = 21; X < 40; ++X)
        MoveTo(B, X, 20);
    EXPECT_EQ(B->GetFaceBuilds(), Hovered) << "pointer moves draw only the light";
}

// The kept face laid with the light gives the pixels the direct drawing gives.
TEST_F(GPButton, FaceLayersPaintAsTheDirectDrawing) {
    // Every state is captured twice, from the kept face and by direct drawing. The worst
    // per-channel difference over all pixels may be at most 1.
    TProbeButton* B = Add(10, 10, 134, 40);
    demotest::ConfigureChangeValues(B);
    B->SetFluentLightEffect(true);
    auto FaceAgainstDirect = [&] {
        B->SetFaceLayers(true);
        const auto Kept = demotest::Capture(B);
        B->SetFaceLayers(false);
        const auto Direct = demotest::Capture(B);
        // The kept face is switched back on so the next state's check starts from it too.
        B->SetFaceLayers(true);
        int Worst = 0;
        for (int Y = 0; Y < Kept->GetHeight(); ++Y)
            for (int X = 0; X < Kept->GetWidth(); ++X) {
                const uint32_t P = static_cast<const uint32_t*>(Kept->ScanLine(Y))[X];
                const uint32_t Q = static_cast<const uint32_t*>(Direct->ScanLine(Y))[X];
                // Compares the four 8-bit channels of each 32-bit pixel.
                for (int S = 0; S < 32; S += 8)
                    Worst = std::max(Worst, std::abs(int(P >> S & 0xFF) - int(Q >> S & 0xFF)));
            }
        return Worst;
    };
    EXPECT_LE(FaceAgainstDirect(), 1) << "normal";
    MoveTo(B, 50, 20);
    EXPECT_LE(FaceAgainstDirect(), 1) << "hot with the hover spot";
    Input().PressButton();
    Pump();
    // Three 20 ms ticks into the ripple, so a mid-fade frame is compared.
    Later(60);
    ASSERT_TRUE(B->GetRippleRunning());
    EXPECT_LE(FaceAgainstDirect(), 1) << "a ripple frame";
    Input().ReleaseButton();
    // The pointer leaves the button first because hot outranks focused in the state rule.
    MoveTo(Host.Form(), 300, 180);
    B->SetFocus();
    Pump();
    EXPECT_LE(FaceAgainstDirect(), 1) << "focused";
    B->SetEnabled(false);
    EXPECT_LE(FaceAgainstDirect(), 1) << "disabled";
}

// A button freed while its ripple runs leaves no timer behind.
TEST_F(GPButton, DestroyedMidRipple) {
    // The release and 100 ms of ticks come after the delete; the test expects them to run without
    // reaching the freed button.
    TProbeButton* B = Add();
    B->SetFluentLightEffect(true);
    MoveTo(B, 20, 20);
    Input().PressButton();
    Pump();
    ASSERT_TRUE(B->GetRippleRunning());
    delete B;
    Input().ReleaseButton();
    Later(100);
}

} // namespace
} // namespace orvanta
