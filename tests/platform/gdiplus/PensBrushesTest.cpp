// tests/platform/gdiplus/PensBrushesTest.cpp
#include "GdipTestSupport.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace gdip::test {
namespace {

// Widths 0 and -3 must give exactly the same one-pixel line as width 1.
TEST(GdipPens, WidthZeroOrLessDrawsOnePixel) {
    for (float Width : {0.0f, -3.0f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "width " << Width);
        TCanvas Canvas;
        TGPPen Pen(0xFF000000, Width);
        ASSERT_EQ(Canvas.G().DrawLine(&Pen, 8, 10, 56, 10), Ok);
        EXPECT_EQ(Canvas.Pixel(30, 10), 0xFF000000u);
        EXPECT_EQ(Canvas.Pixel(30, 9), White);
        EXPECT_EQ(Canvas.Pixel(30, 11), White);
    }
}

TEST(GdipPens, CapsAreFlatUnlessAsked) {
    struct Case {
        LineCap Cap;
        bool PastTheEnd; // ink beyond the line's end point
    };
    for (const Case& C : {Case{LineCapFlat, false}, Case{LineCapSquare, true}, Case{LineCapRound, true}}) {
        SCOPED_TRACE(testing::Message() << "cap " << C.Cap);
        TCanvas Canvas;
        TGPPen Pen(0xFF000000, 6);
        // The flat case sets nothing, so it checks the pen's default cap.
        if (C.Cap != LineCapFlat)
            Pen.SetLineCap(C.Cap, C.Cap, DashCapFlat);
        ASSERT_EQ(Canvas.G().DrawLine(&Pen, 10, 20, 20, 20), Ok);
        EXPECT_EQ(Canvas.Pixel(15, 20), 0xFF000000u);
        // A 6-px square or round cap reaches 3 px past each end, to x 7 and 23, so it inks (22,20)
        // and (8,20). A flat cap stops at x 10 and 20.
        EXPECT_EQ(Canvas.Pixel(22, 20) != White, C.PastTheEnd);
        EXPECT_EQ(Canvas.Pixel(8, 20) != White, C.PastTheEnd);
    }
}

// A narrow V (7 degrees either side) of a 2-px pen: its mitre reaches 8.2 px past the corner,
// 8.2 widths, inside a limit of 10; a bevel stops at the corner.
TEST(GdipPens, JoinsAreMitredUpToTenWidths) {
    struct Case {
        LineJoin Join;
        bool TipInked;
    };
    for (const Case& C : {Case{LineJoinMiter, true}, Case{LineJoinBevel, false}}) {
        SCOPED_TRACE(testing::Message() << "join " << C.Join);
        TCanvas Canvas;
        TGPPen Pen(0xFF000000, 2);
        // The default mitre limit is checked here, before it decides whether the 8.2-width mitre
        // is drawn.
        EXPECT_EQ(Pen.GetMiterLimit(), 10);
        Pen.SetLineJoin(C.Join);
        // Spread = 40 * tan 7 degrees, about 4.9 px, so the two arms meet at (40,32) at an angle
        // of 14 degrees.
        const float Spread = 40 * std::tan(7 * std::numbers::pi_v<float> / 180);
        const TGPPointF V[] = {{0, 32 - Spread}, {40, 32}, {0, 32 + Spread}};
        ASSERT_EQ(Canvas.G().DrawLines(&Pen, V, 3), Ok);
        // A mitre tip reaches 1 / sin 7 degrees, about 8.2 px, past the corner, to about x 48.2,
        // so x 45 is inked. x 50 lies beyond the tip either way.
        EXPECT_EQ(Red(Canvas.Pixel(45, 32)) < 160, C.TipInked);
        EXPECT_EQ(Canvas.Pixel(50, 32), White);
    }
}

TEST(GdipBrushes, LinearGradientPadsBeyondItsEnds) {
    TCanvas Canvas;
    // The gradient runs from black at x = 20 to white at x = 40.
    TGPLinearGradientBrush Brush(TGPPointF{20, 0}, TGPPointF{40, 0}, 0xFF000000, 0xFFFFFFFF);
    ASSERT_EQ(Canvas.G().FillRectangle(&Brush, 0, 0, 64, 64), Ok);
    // Outside 20..40 the end colours continue unchanged instead of repeating.
    EXPECT_EQ(Canvas.Pixel(2, 30), 0xFF000000u);
    EXPECT_EQ(Canvas.Pixel(60, 30), White);
    // x = 30 lies midway between the end points, so red is near 128.
    EXPECT_NEAR(Red(Canvas.Pixel(30, 30)), 128, 4);
}

// Red fading to transparent blue: blended straight, the middle is half purple over white (blue
// near 191); blended premultiplied it would be half red (blue near 128).
TEST(GdipBrushes, GradientColoursBlendStraight) {
    TCanvas Canvas;
    // With the half-pixel offset, pixel 31's centre is 31.5, next to the rectangle's midpoint at
    // 32.
    Canvas.G().SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPLinearGradientBrush Brush(TGPRectF{0, 0, 64, 64}, 0xFFFF0000, 0x000000FF, 0);
    ASSERT_EQ(Canvas.G().FillRectangle(&Brush, 0, 0, 64, 64), Ok);
    const uint32_t Middle = Canvas.Pixel(31, 10);
    // Straight halfway, the colour is (128,0,128) at alpha 128. Over white that gives R = B = 128
    // * 0.5 + 255 * 0.5, about 191, and G = 255 * 0.5, about 128.
    EXPECT_NEAR(Blue(Middle), 191, 6);
    EXPECT_NEAR(Red(Middle), 191, 6);
    EXPECT_NEAR(Green(Middle), 128, 6);
}

TEST(GdipBrushes, AngleScalableGradientRunsCornerToCorner) {
    TCanvas Canvas;
    Canvas.G().SetPixelOffsetMode(PixelOffsetModeHalf);
    // With the final true the angle is scaled with the rectangle, so 45 degrees runs from corner
    // (0,0) to corner (63,15) instead of along a true diagonal.
    TGPLinearGradientBrush Brush(TGPRectF{0, 0, 64, 16}, 0xFF000000, 0xFFFFFFFF, 45, true);
    ASSERT_EQ(Canvas.G().FillRectangle(&Brush, 0, 0, 64, 16), Ok);
    // Colour lines run parallel to the other diagonal: its ends are mid-grey like the centre.
    for (auto [X, Y] : {std::pair{63, 0}, std::pair{32, 8}, std::pair{0, 15}})
        EXPECT_NEAR(Red(Canvas.Pixel(X, Y)), 128, 8) << X << "," << Y;
    EXPECT_LE(Red(Canvas.Pixel(0, 0)), 8);
    EXPECT_GE(Red(Canvas.Pixel(63, 15)), 247);
}

TEST(GdipBrushes, LinearGradientWithoutAreaIsRefused) {
    TCanvas Canvas;
    // A zero-width rectangle gives the gradient no length; construction fails and the brush keeps
    // the error status.
    TGPLinearGradientBrush Flat(TGPRectF{0, 0, 0, 10}, 0xFF000000, 0xFFFFFFFF, 0);
    EXPECT_EQ(Flat.GetLastStatus(), InvalidParameter);
    // Drawing with the failed brush is refused too, and the canvas stays white.
    EXPECT_EQ(Canvas.G().FillRectangle(&Flat, 0, 0, 64, 64), InvalidParameter);
    EXPECT_TRUE(Canvas.AllWhite());
}

TEST(GdipBrushes, PathGradientBlendsFromItsCentrePoint) {
    TCanvas Canvas;
    Canvas.G().SetPixelOffsetMode(PixelOffsetModeHalf);
    TGPGraphicsPath Circle;
    Circle.AddEllipse(0, 0, 64, 64);
    TGPPathGradientBrush Brush(&Circle);
    TGPPointF Centre;
    ASSERT_EQ(Brush.GetCenterPoint(&Centre), Ok);
    // By default the centre point is the middle of the ellipse's bounds.
    EXPECT_EQ(Centre, (TGPPointF{32, 32}));
    Brush.SetCenterColor(0xFF000000);
    ARGB Surround = 0xFFFFFFFF;
    INT Count = 1;
    Brush.SetSurroundColors(&Surround, &Count);
    // Moving the centre to (16,32) shifts where black sits, while the white rim stays on the
    // circle.
    Brush.SetCenterPoint({16, 32});
    ASSERT_EQ(Canvas.G().FillEllipse(&Brush, 0, 0, 64, 64), Ok);
    EXPECT_LE(Red(Canvas.Pixel(16, 32)), 12);
    // Half way from the centre point to the edge, on either side.
    EXPECT_NEAR(Red(Canvas.Pixel(8, 32)), 128, 12);
    EXPECT_NEAR(Red(Canvas.Pixel(40, 32)), 128, 12);
}

TEST(GdipBrushes, PathGradientPaintsNothingOutsideItsEllipse) {
    TGPGraphicsPath Circle;
    Circle.AddEllipse(16, 16, 32, 32);
    TGPPathGradientBrush Brush(&Circle);
    Brush.SetCenterColor(0xFF000000);
    ARGB Surround = 0xFFFF0000;
    INT Count = 1;
    Brush.SetSurroundColors(&Surround, &Count);
    // The pen paints with the same brush, so its 20-px line across the canvas also takes the
    // gradient's colours.
    TGPPen Pen(&Brush, 20);
    struct Case {
        const char* Name;
        std::function<Status(TGPGraphics&)> Draw;
    };
    const Case Cases[] = {
        {"fill", [&](TGPGraphics& G) { return G.FillRectangle(&Brush, 0, 0, 64, 64); }},
        {"pen", [&](TGPGraphics& G) { return G.DrawLine(&Pen, 0, 32, 64, 32); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TCanvas Canvas;
        Canvas.G().SetPixelOffsetMode(PixelOffsetModeHalf);
        ASSERT_EQ(C.Draw(Canvas.G()), Ok);
        // The circle spans x 16..48, so x 4 and x 60 lie outside it even though the fill and the
        // pen both reach there.
        EXPECT_EQ(Canvas.Pixel(4, 32), White);
        EXPECT_EQ(Canvas.Pixel(60, 32), White);
        EXPECT_LE(Red(Canvas.Pixel(32, 32)), 12);
        // (18,32) is 14 px from the centre, near the rim of radius 16, so it is mostly the red
        // surround colour.
        EXPECT_GE(Red(Canvas.Pixel(18, 32)), 200); // near the rim: almost the surround colour
        EXPECT_LE(Green(Canvas.Pixel(18, 32)), 40);
    }
}

TEST(GdipBrushes, PathGradientOnAnythingButAnEllipsePaintsNothing) {
    TCanvas Canvas;
    TGPGraphicsPath Box;
    Box.AddRectangle({8, 8, 48, 48});
    TGPPathGradientBrush Brush(&Box);
    Brush.SetCenterColor(0xFF000000);
    // The call succeeds and returns Ok, yet a rectangular path gives no gradient pixels; the pen
    // below behaves the same way.
    EXPECT_EQ(Canvas.G().FillPath(&Brush, &Box), Ok);
    TGPPen Pen(&Brush, 8);
    EXPECT_EQ(Canvas.G().DrawRectangle(&Pen, 8, 8, 48, 48), Ok);
    EXPECT_TRUE(Canvas.AllWhite());
}

} // namespace
} // namespace gdip::test
