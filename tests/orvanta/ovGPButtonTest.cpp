// tests/orvanta/ovGPButtonTest.cpp
// The vector-drawn push button: its options and badge, its painter (arrow, gradient, split passes,
// badge) checked in the call log and in pixels.
#include "orvanta/ovGPControls.h"

#include "DrawTestSupport.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/rtl/Object.h"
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
    rtl::Owned<TovGPButtonOptions> Options = rtl::MakeOwned<TovGPButtonOptions>();
    int Changes = 0;
    TOptionsProbe() { Options->OnChange = rtl::MakeEvent<&TOptionsProbe::Changed>(this); }
    void Changed(rtl::TObject*) { ++Changes; }
};

TEST(GPButtonOptions, OutOfRangeValuesAreIgnoredSilently) {
    struct {
        const char* Name;
        std::function<void(TovGPButtonOptions&)> Set;
        std::function<int(const TovGPButtonOptions&)> Get;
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
        P.Changes = 0;
        C.Set(*P.Options);
        EXPECT_EQ(C.Get(*P.Options), C.Stored);
        EXPECT_EQ(P.Changes, 0);
    }
}

// Gradient settings show only with the gradient fill, the thickness only on the stroked arrow:
// otherwise they are stored without a repaint.
TEST(GPButtonOptions, SettingsThatDoNotShowStoreWithoutChange) {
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
        for (const bool Shown : {false, true}) {
            TOptionsProbe P;
            if (Shown)
                C.Show(*P.Options);
            P.Changes = 0;
            C.Set(*P.Options);
            EXPECT_EQ(C.Get(*P.Options), C.Value);
            EXPECT_EQ(P.Changes, Shown ? 1 : 0) << (Shown ? "shown" : "hidden");
            C.Set(*P.Options);
            EXPECT_EQ(P.Changes, Shown ? 1 : 0) << "an unchanged value fires nothing";
        }
    }
}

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
    EXPECT_EQ(D.GetHotColor2(), vcl::clNone);
    EXPECT_EQ(D.GetShapeFillGradientAngle(), 90);
    EXPECT_EQ(D.GetArrowType(), ovgpatDefault);
    EXPECT_EQ(D.GetArrowThickness(), 2);
    EXPECT_FALSE(D.GetPressedHotColors());
    EXPECT_EQ(To.Changes, 0);
}

// The readers answer stored colours; the state getters answer for the painted state, through the
// custom style while StyleColors is on.
TEST(GPButtonOptions, StateGettersPickTheStateAndApplyTheStyle) {
    drawtest::TLookScope Look(drawtest::TLook::Custom);
    TOptionsProbe P;
    TovGPButtonOptions& O = *P.Options;
    O.SetNormalColor(vcl::clBtnFace);
    O.SetHotColor(vcl::clLime);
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
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(C.State));
        O.SetState(C.State);
        EXPECT_EQ(O.GetColor(), C.Color);
        EXPECT_EQ(O.GetFrameColor(), C.Frame);
        EXPECT_EQ(O.GetFontColor(), C.Font);
        EXPECT_EQ(O.GetArrowColorAlpha(), C.ArrowAlpha);
    }
    EXPECT_EQ(O.GetNormalColor(), vcl::clBtnFace) << "readers answer the stored colour";
    O.SetStyleColors(false);
    O.SetState(ovsNormal);
    EXPECT_EQ(O.GetColor(), vcl::clBtnFace);
}

// ---------------------------------------------------------------------------------------------
// Badge

TEST(GPButtonBadge, ChangesRepaintOnlyWhileVisible) {
    auto Badge = rtl::MakeOwned<TovGPButtonBadge>();
    int Changes = 0;
    struct TCounter {
        int* Count;
        void Changed(rtl::TObject*) { ++*Count; }
    } Counter{&Changes};
    Badge->OnChange = rtl::MakeEvent<&TCounter::Changed>(&Counter);
    const std::function<void(int)> Edits[] = {
        [&](int I) { Badge->SetColor(I ? vcl::clBlue : vcl::clGreen); },
        [&](int I) { Badge->SetColorAlpha(uint8_t(100 + I)); },
        [&](int I) { Badge->SetText(I ? "7" : "8"); },
        [&](int I) { Badge->GetFont()->SetHeight(-12 - I); },
    };
    for (const auto& Edit : Edits)
        Edit(0);
    EXPECT_EQ(Changes, 0) << "hidden";
    Badge->SetVisible(true);
    EXPECT_EQ(Changes, 1);
    for (const auto& Edit : Edits)
        Edit(1);
    EXPECT_EQ(Changes, 5);
    Badge->SetVisible(false);
    EXPECT_EQ(Changes, 6) << "hiding repaints too";
    EXPECT_EQ(Badge->GetFont()->GetName(), "Tahoma");
}

// ---------------------------------------------------------------------------------------------
// Painter

struct TPaintProbe {
    rtl::Owned<TovGPButtonOptions> Options = rtl::MakeOwned<TovGPButtonOptions>();
    rtl::Owned<TovGPButtonBadge> Badge = rtl::MakeOwned<TovGPButtonBadge>();
    rtl::Owned<vcl::TFont> Font = rtl::MakeOwned<vcl::TFont>();
    TovGPButtonPaintParams P;
    TPixels Pixels;

    TPaintProbe(int AWidth = 100, int AHeight = 35) : Pixels(AWidth, AHeight, Opaque(vcl::clBtnFace)) {
        P.Width = AWidth;
        P.Height = AHeight;
        P.Options = Options.get();
        P.Badge = Badge.get();
        P.Font = Font.get();
    }
    void Paint() {
        for (const TovFacePart Part : {ovfpUnder, ovfpDynamic, ovfpOver})
            PaintGPButtonPart(Pixels.Canvas(), P, Part);
    }
};

// The menu arrow's box (left, top) by position, area and reading order: a filled triangle whose
// corners sit at the box's edges and halves.
TEST(GPButtonPainter, MenuArrowBoxFollowsPositionAndArea) {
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
        T.P.AnyMenu = true;
        T.P.ArrowAtBottom = C.Bottom;
        T.P.RightToLeft = C.RightToLeft;
        T.P.ArrowPointsRight = C.PointsRight;
        T.Options->SetArrowAreaSize(C.Area);
        TGPCallRecorder Recorder;
        T.Paint();
        const auto Arrows = Recorder.Find(TGPOp::FillPolygon);
        ASSERT_EQ(Arrows.size(), 1u) << Recorder.Dump();
        EXPECT_EQ(Arrows[0]->Brush->Color, ColorToGPColor(vcl::clBtnText, 200));
        const float X = float(C.X), Y = float(C.Y);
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
    struct {
        TovsCtrlState State;
        vcl::TColor Color2;
        float Angle;
    } const Cases[] = {
        {ovsNormal, vcl::clNone, 90}, {ovsPressed, vcl::clNone, -90}, {ovsNormal, vcl::clYellow, 90}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "state " << int(C.State));
        TPaintProbe T;
        T.Options->SetStyleColors(false);
        T.Options->SetShapeFillStyle(ovgpsfGradient);
        T.Options->SetNormalColor(0x00806040);
        T.Options->SetPressedColor(0x00806040);
        T.Options->SetNormalColor2Alpha(99);
        T.Options->SetNormalColor2(C.Color2);
        T.P.State = C.State;
        TGPCallRecorder Recorder;
        T.Paint();
        const auto Fills = Recorder.Find(TGPOp::FillRectangle);
        ASSERT_EQ(Fills.size(), 1u) << Recorder.Dump();
        const gdip::TGPBrushData& B = *Fills[0]->Brush;
        ASSERT_EQ(B.Type, gdip::BrushTypeLinearGradient);
        EXPECT_EQ(B.Angle, C.Angle);
        EXPECT_FALSE(B.AngleScalable);
        EXPECT_EQ(B.Rect, (gdip::TGPRectF{-0.5f, -0.5f, 101, 36}));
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
    Recorder.Clear();
    T.Paint();
    EXPECT_EQ(Recorder.Find(TGPOp::DrawRectangle).at(0)->Pen->Color, ColorToGPColor(vcl::clRed, 255));
}

// An open split menu: the main part hot, the split part pressed, the separator in the font colour
// at alpha 50 between the frame lines; each pass stays inside its part.
TEST(GPButtonPainter, OpenSplitMenuPaintsThreeClippedPasses) {
    TPaintProbe T;
    TovGPButtonOptions& O = *T.Options;
    O.SetStyleColors(false);
    O.SetFrameWidth(2);
    O.SetNormalColor(vcl::clWhite);
    O.SetHotColor(vcl::clLime);
    O.SetPressedColor(vcl::clNavy);
    O.SetFontNormalColor(vcl::clBlack);
    T.P.SplitButton = T.P.SplitMenu = T.P.AnyMenu = T.P.SplitDropped = true;
    T.P.ShowMenuArrow = false;
    T.P.State = ovsNormal;
    T.Paint();
    const int SW = 3 * 9 - 2; // the split part's width
    EXPECT_EQ(T.Pixels.At(40, 17), Opaque(vcl::clLime));
    EXPECT_EQ(T.Pixels.At(100 - SW - 1, 17), Opaque(vcl::clLime));
    EXPECT_EQ(T.Pixels.At(100 - SW + 2, 17), Opaque(vcl::clNavy));
    EXPECT_EQ(T.Pixels.At(95, 17), Opaque(vcl::clNavy));
    // The separator: navy under black at alpha 50, one pixel wide (frame width div 2).
    const uint32_t Strip = T.Pixels.At(100 - SW, 17);
    EXPECT_NEAR(int(Strip & 0xFF), 128 * 205 / 255, 2);
    EXPECT_EQ(T.Pixels.At(100 - SW, 0), T.Pixels.At(100 - SW + 2, 0)) << "not over the frame";
}

// The badge: a capsule at least as wide as high in the top right corner (top left right to left).
TEST(GPButtonPainter, BadgeSitsInTheTopCorner) {
    for (const bool RightToLeft : {false, true}) {
        SCOPED_TRACE(RightToLeft ? "right to left" : "left to right");
        TPaintProbe T;
        T.Badge->SetText("7");
        T.Badge->SetVisible(true);
        T.P.RightToLeft = RightToLeft;
        T.Paint();
        const vcl::TRect Expected = RightToLeft ? vcl::Rect(0, 0, 19, 19) : vcl::Rect(81, 0, 100, 19);
        EXPECT_EQ(T.Badge->ControlRect, Expected);
        const int CX = (Expected.Left + Expected.Right) / 2;
        EXPECT_EQ(T.Pixels.At(CX, 2), Opaque(vcl::clRed));
        EXPECT_NE(T.Pixels.At(Expected.Left, 0), Opaque(vcl::clRed)) << "round corners";
    }
}

} // namespace
} // namespace orvanta
