// tests/platform/gdiplus/MappingTest.cpp
// How the API's drawing model lands on pixels: pixel offset, arc direction, gradient geometry,
// path-gradient pens, clips over the DC's clip, the DC origin and call order, refused geometry.
#include "GdipTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace gdip::test {
namespace {

// Shared by the refused-geometry cases below, each of which puts one of these into an otherwise
// valid call.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// A 1-px line at y = 10 covers y 9.5 to 10.5. Where pixel centres sit on integers, row 10 spans
// that same band and is fully covered. Under the half-pixel modes, row 9 spans 9 to 10 and row 10
// spans 10 to 11, so each row gets half the ink.
TEST(GdipMapping, PixelOffsetPutsOnePixelLinesOnRowsOrBetweenThem) {
    struct Case {
        PixelOffsetMode Mode;
        bool Crisp; // pixel centres on integers: the line fills row 10 exactly
    };
    const Case Cases[] = {
        {PixelOffsetModeDefault, true},      {PixelOffsetModeNone, true},  {PixelOffsetModeHighSpeed, true},
        {PixelOffsetModeHighQuality, false}, {PixelOffsetModeHalf, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "mode " << C.Mode);
        // Each mode gets a fresh canvas and graphics, so no ink or setting carries over from the
        // previous case.
        TCanvas Canvas;
        Canvas.G().SetPixelOffsetMode(C.Mode);
        TGPPen Pen(0xFF000000, 1);
        ASSERT_EQ(Canvas.G().DrawLine(&Pen, 8, 10, 56, 10), Ok);
        if (C.Crisp) {
            // The result must be exactly black even though G() turned on HighQuality smoothing,
            // because the line covers whole pixels.
            EXPECT_EQ(Canvas.Pixel(30, 10), 0xFF000000u);
            EXPECT_EQ(Canvas.Pixel(30, 9), White);
            EXPECT_EQ(Canvas.Pixel(30, 11), White);
        } else {
            // Half coverage of black over white gives red near 255 - 255 / 2 = 128; the tolerance
            // of 2 allows for rounding.
            EXPECT_NEAR(Red(Canvas.Pixel(30, 9)), 128, 2);
            EXPECT_NEAR(Red(Canvas.Pixel(30, 10)), 128, 2);
            EXPECT_EQ(Canvas.Pixel(30, 11), White);
        }
    }
}

// Without smoothing a pixel belongs to a shape when its centre does; a centre on the left or top
// edge counts, one on the right or bottom edge does not.
TEST(GdipMapping, UnsmoothedShapesTakeThePixelsWhoseCentresTheyCover) {
    for (PixelOffsetMode Mode : {PixelOffsetModeDefault, PixelOffsetModeHalf}) {
        SCOPED_TRACE(testing::Message() << "mode " << Mode);
        TCanvas Canvas;
        // This overrides the HighQuality smoothing that G() sets when it creates the graphics, so
        // pixels are either fully in or fully out.
        Canvas.G().SetSmoothingMode(SmoothingModeNone);
        Canvas.G().SetPixelOffsetMode(Mode);
        TGPSolidBrush Black(0xFF000000);
        // Under either mode only pixel (5,5) is taken: with its centre at (5,5) it lies on the
        // left/top edge and counts, and with its centre at (5.5,5.5) it lies inside.
        ASSERT_EQ(Canvas.G().FillRectangle(&Black, 5, 5, 1, 1), Ok);
        // This 10x4 rectangle takes columns 20..29 and rows 20..23, which is 40 pixels.
        ASSERT_EQ(Canvas.G().FillRectangle(&Black, 20, 20, 10, 4), Ok);
        EXPECT_EQ(Canvas.Pixel(5, 5), 0xFF000000u);
        EXPECT_EQ(Canvas.InkBox(), (gdi::RECT{5, 5, 30, 24}));
        // Ink counts 255 for each fully black pixel: 255 * (1 + 40) = 10455, so no edge pixel may
        // be partly grey.
        EXPECT_EQ(Canvas.Ink(0, 0, 64, 64), 255L * (1 + 40));
    }
}

// The arc starts at 0 degrees, the 3 o'clock point of a circle centred at (32,32) with radius 20.
// Because y grows downward, a positive sweep reaches the lower right quarter.
TEST(GdipMapping, PositiveSweepRunsClockwiseOnScreen) {
    struct Case {
        float Sweep;
        bool LowerRightInked;
    };
    for (const Case& C : {Case{90, true}, Case{-90, false}}) {
        SCOPED_TRACE(testing::Message() << "sweep " << C.Sweep);
        TCanvas Canvas;
        TGPPen Pen(0xFF000000, 3);
        ASSERT_EQ(Canvas.G().DrawArc(&Pen, 12, 12, 40, 40, 0, C.Sweep), Ok);
        // Both probes lie about 20 px from the centre, within the 3-px pen: (46,46) is 19.8 px
        // away in the lower right quarter, and (46,17) is 20.5 px away in the upper right.
        const uint32_t LowerRight = Canvas.Pixel(46, 46), UpperRight = Canvas.Pixel(46, 17);
        EXPECT_EQ(Red(LowerRight) < 128, C.LowerRightInked);
        EXPECT_EQ(Red(UpperRight) < 128, !C.LowerRightInked);
        // The quarter the sweep does not reach must stay exactly white, so there is no stray ink
        // past the arc's ends.
        EXPECT_EQ(C.LowerRightInked ? UpperRight : LowerRight, White);
    }
}

TEST(GdipMapping, UnscaledGradientAngleIsTheDirectionOnScreen) {
    TCanvas Canvas;
    Canvas.G().SetPixelOffsetMode(PixelOffsetModeHighQuality);
    // The final false makes the brush not angle-scalable, so 45 degrees stays a true diagonal on
    // screen even though the rectangle is 64x32.
    TGPLinearGradientBrush Brush(TGPRectF{0, 0, 64, 32}, 0xFF000000, 0xFFFFFFFF, 45, false);
    ASSERT_EQ(Canvas.G().FillRectangle(&Brush, 0, 0, 64, 32), Ok);
    // (20,4) and (4,20) have the same x + y, so a true 45-degree gradient gives them the same
    // colour.
    EXPECT_NEAR(Red(Canvas.Pixel(20, 4)), Red(Canvas.Pixel(4, 20)), 1);
    // The two corners along the direction take the end colours, black at the start and white at
    // the far end.
    EXPECT_LE(Red(Canvas.Pixel(0, 0)), 4);
    EXPECT_GE(Red(Canvas.Pixel(63, 31)), 251);
    // Along the direction the colour rises; across it, it stays.
    EXPECT_LT(Red(Canvas.Pixel(10, 10)), Red(Canvas.Pixel(30, 30)));
}

// The soft shadow under a round shape: a wide pen painting with a path gradient, visible only
// inside the gradient's ellipse, darkest at its centre.
TEST(GdipMapping, PathGradientPenPaintsOnlyInsideItsEllipse) {
    TCanvas Canvas;
    Canvas.G().SetPixelOffsetMode(PixelOffsetModeHighQuality);
    const float S = 4, X = 20, Y = 20, W = 20, H = 20;
    TGPGraphicsPath Area;
    // This gradient ellipse spans x 18..42 and y 18..46, so it reaches lower than it does higher
    // around the pen's circle.
    Area.AddEllipse(X - S / 2, Y - S / 2, W + S, H + 2 * S);
    TGPPathGradientBrush Shade(&Area);
    Shade.SetCenterColor(0xFF000000);
    // An ARGB of 0 has alpha 0, so the gradient fades from opaque black at the centre to fully
    // transparent at the rim.
    ARGB Surround = 0;
    INT Count = 1;
    ASSERT_EQ(Shade.SetSurroundColors(&Surround, &Count), Ok);
    TGPPen Pen(&Shade, 4 * S);
    // The pen's ellipse is centred at (30,30) with radius 18, and its 16-px width paints the band
    // between radius 10 and radius 26.
    ASSERT_EQ(Canvas.G().DrawEllipse(&Pen, X - 2 * S, Y - 2 * S, W + 4 * S, H + 4 * S), Ok);

    // (30,17) is 13 px from the pen's centre, inside its band, but above the gradient ellipse,
    // which starts at y = 18.
    EXPECT_EQ(Canvas.Pixel(30, 17), White); // in the pen's band, above the ellipse
    // (30,30) lies at the pen's centre, so it is inside the gradient ellipse but 10 px inside the
    // band's inner edge.
    EXPECT_EQ(Canvas.Pixel(30, 30), White); // inside the pen's band
    // (30,47) is 17 px from the pen's centre, inside its band, but below the gradient ellipse,
    // which ends at y = 46.
    EXPECT_EQ(Canvas.Pixel(30, 47), White); // in the band, below the ellipse
    // Both probes lie in the band and inside the gradient ellipse, whose centre is (30,32) with a
    // half-height of 14. y = 41 is 9 px below that centre and y = 44 is 12 px below, so 41 is
    // darker. Far < 255 shows 44 still takes some ink.
    const int Near = Red(Canvas.Pixel(30, 41)), Far = Red(Canvas.Pixel(30, 44));
    EXPECT_LT(Near, Far);
    EXPECT_LT(Far, 255);
}

TEST(GdipMapping, ClipStartsFromTheDCClip) {
    TCanvas Canvas;
    // IntersectClipRect returns 0 on error; on success the DC now clips to x < 48 before the
    // graphics exists.
    ASSERT_NE(gdi::IntersectClipRect(Canvas.DC(), 0, 0, 48, 64), 0);
    TGPGraphicsPath Hole;
    Hole.AddEllipse(16, 16, 32, 32);
    // Excluding the ellipse (16..48 across) is applied on top of the DC's clip, not in place of
    // it, so x >= 48 stays clipped.
    ASSERT_EQ(Canvas.G().SetClip(&Hole, CombineModeExclude), Ok);
    TGPSolidBrush RedBrush(0xFFFF0000);
    ASSERT_EQ(Canvas.G().FillRectangle(&RedBrush, 0, 0, 64, 64), Ok);
    EXPECT_EQ(Canvas.Pixel(32, 32), White);
    EXPECT_EQ(Canvas.Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Canvas.Pixel(56, 4), White);

    // ResetClip drops only the graphics' own clip. The DC's x < 48 clip still holds, which is why
    // (56,4) stays white after the blue fill.
    ASSERT_EQ(Canvas.G().ResetClip(), Ok);
    TGPSolidBrush BlueBrush(0xFF0000FF);
    ASSERT_EQ(Canvas.G().FillRectangle(&BlueBrush, 0, 0, 64, 64), Ok);
    EXPECT_EQ(Canvas.Pixel(32, 32), 0xFF0000FFu);
    EXPECT_EQ(Canvas.Pixel(56, 4), White);
}

TEST(GdipMapping, ReplaceAndIntersectClipsKeepTheInside) {
    TCanvas Canvas;
    TGPSolidBrush Black(0xFF000000);
    // The first clip keeps x < 32 and the intersect keeps y < 32, so only the top-left 32x32
    // quarter can take ink.
    ASSERT_EQ(Canvas.G().SetClip(TGPRectF{0, 0, 32, 64}), Ok);
    ASSERT_EQ(Canvas.G().IntersectClip(TGPRectF{0, 0, 64, 32}), Ok);
    Canvas.G().FillRectangle(&Black, 0, 0, 64, 64);
    EXPECT_EQ(Canvas.Pixel(10, 10), 0xFF000000u);
    EXPECT_EQ(Canvas.Pixel(40, 10), White);
    EXPECT_EQ(Canvas.Pixel(10, 40), White);
    // Replace forgets what was there before.
    ASSERT_EQ(Canvas.G().SetClip(TGPRectF{32, 32, 32, 32}, CombineModeReplace), Ok);
    Canvas.G().FillRectangle(&Black, 0, 0, 64, 64);
    // Only the bottom-right quarter is open now; (40,10) lies in a quarter that neither clip lets
    // through.
    EXPECT_EQ(Canvas.Pixel(40, 40), 0xFF000000u);
    EXPECT_EQ(Canvas.Pixel(40, 10), White);
}

TEST(GdipMapping, DrawsAtTheDCOriginInCallOrderWithGdi) {
    enum Step { GdipRed, GdiGreen, GdipBlue };
    struct Case {
        std::vector<Step> Steps;
        uint32_t Last;
    };
    const Case Cases[] = {
        {{GdipRed, GdiGreen}, 0xFF00FF00},
        {{GdiGreen, GdipBlue}, 0xFF0000FF},
        {{GdipRed, GdiGreen, GdipBlue}, 0xFF0000FF},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << "steps " << C.Steps.size() << ", last " << std::hex << C.Last);
        TCanvas Canvas;
        // With the viewport origin at (10,10), logical box 0..5 lands on device pixels 10..14. So
        // (12,12) is inside it, and (2,2), where the box would land without the origin, must stay
        // white.
        ASSERT_NE(gdi::SetViewportOrgEx(Canvas.DC(), 10, 10, nullptr), 0);
        TGPSolidBrush RedBrush(0xFFFF0000), BlueBrush(0xFF0000FF);
        gdi::HBRUSH Green = gdi::CreateSolidBrush(gdi::RGB(0, 255, 0));
        const gdi::RECT Box{0, 0, 5, 5};
        // GDI and the graphics fill the same box in the listed order. The probe must show the
        // colour of the last step, so neither API's output may land out of order with the other's.
        for (Step S : C.Steps) {
            if (S == GdiGreen)
                gdi::FillRect(Canvas.DC(), &Box, Green);
            else
                Canvas.G().FillRectangle(S == GdipRed ? &RedBrush : &BlueBrush, 0, 0, 5, 5);
        }
        EXPECT_EQ(Canvas.Pixel(12, 12), C.Last);
        EXPECT_EQ(Canvas.Pixel(2, 2), White);
        // The GDI brush is deleted only after the pixel probes.
        gdi::DeleteObject(Green);
    }
}

TEST(GdipMapping, BadGeometryDrawsNothingAndLeavesTheGraphicsUsable) {
    TCanvas Canvas;
    TGPPen Pen(0xFF000000, 2);
    TGPSolidBrush Brush(0xFF000000);
    // Used only by the text case; its point, not the font, is what makes that call invalid.
    TGPFont Font("Arial", 12, FontStyleRegular, UnitPixel);
    TGPGraphics& G = Canvas.G();
    struct Case {
        const char* Name;
        std::function<Status()> Call;
    };
    const Case Cases[] = {
        {"ellipse of width 0", [&] { return G.FillEllipse(&Brush, 10, 10, 0, 20); }},
        {"ellipse of negative height", [&] { return G.DrawEllipse(&Pen, 10, 10, 20, -1); }},
        {"NaN line", [&] { return G.DrawLine(&Pen, NaN, 0, 30, 30); }},
        {"infinite arc angle", [&] { return G.DrawArc(&Pen, 10, 10, 20, 20, 0, Inf); }},
        {"rectangle at NaN", [&] { return G.FillRectangle(&Brush, 10, NaN, 20, 20); }},
        {"NaN polygon point",
         [&] {
             // Three points are enough for a polygon, so the NaN coordinate is the only reason for
             // refusal.
             const TGPPointF P[] = {{0, 0}, {30, NaN}, {0, 30}};
             return G.FillPolygon(&Brush, P, 3);
         }},
        {"text at an infinite point",
         [&] {
             return G.DrawString("x", -1, &Font, TGPPointF{Inf, 0}, nullptr, &Brush);
         }},
        {"no pen", [&] { return G.DrawLine(nullptr, 0, 0, 30, 30); }},
        {"no brush", [&] { return G.FillRectangle(nullptr, 0, 0, 30, 30); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Each call must return InvalidParameter and also record it as the graphics' last status.
        EXPECT_EQ(C.Call(), InvalidParameter);
        EXPECT_EQ(G.GetLastStatus(), InvalidParameter);
        // Reading the last status clears it, so a second read gives Ok.
        EXPECT_EQ(G.GetLastStatus(), Ok);
    }
    // None of the refused calls may have drawn anything, including a partial shape before the bad
    // value.
    EXPECT_TRUE(Canvas.AllWhite());
    // After all the refused calls, the same graphics must still draw normally.
    ASSERT_EQ(G.FillRectangle(&Brush, 10, 10, 20, 20), Ok);
    EXPECT_EQ(Canvas.Pixel(20, 20), 0xFF000000u);
}

// A dotted pen's dots and gaps are each one pen width long, so about half the solid line's ink
// remains. Doubling the width doubles both dots and gaps, so the ratio stays near 0.5 for both
// widths.
TEST(GdipMapping, DotsAreAsLongAsTheGapsBetweenThem) {
    for (float Width : {1.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "width " << Width);
        TCanvas Solid, Dotted;
        TGPPen Pen(0xFF000000, Width);
        Solid.G().DrawLine(&Pen, 4, 10, 60, 10);
        Pen.SetDashStyle(DashStyleDot);
        Dotted.G().DrawLine(&Pen, 4, 10, 60, 10);
        // Rows 6..14 hold the whole line together with its smoothed edges, for both widths.
        const double Full = double(Solid.Ink(0, 6, 64, 15));
        // This rules out a zero divisor in the ratio below.
        ASSERT_GT(Full, 0);
        EXPECT_NEAR(double(Dotted.Ink(0, 6, 64, 15)) / Full, 0.5, 0.05);
    }
}

} // namespace
} // namespace gdip::test
