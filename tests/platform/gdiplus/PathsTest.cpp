// tests/platform/gdiplus/PathsTest.cpp
#include "GdipTestSupport.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace gdip::test {
namespace {

// Without StartFigure, the second line joins on from (50,10), giving the outline of the square
// 10..50, which the fill closes and paints. With StartFigure, each figure is a single segment with
// no area, so (30,30) stays white.
TEST(GdipPaths, PiecesOfOneFigureJoinTheLastPoint) {
    struct Case {
        const char* Name;
        bool StartFigureBetween;
        bool Filled; // the two lines make a closed quadrilateral only when joined
    };
    for (const Case& C : {Case{"joined", false, true}, Case{"new figure", true, false}}) {
        SCOPED_TRACE(C.Name);
        TCanvas Canvas;
        TGPGraphicsPath Path;
        Path.AddLine(10, 10, 50, 10);
        if (C.StartFigureBetween)
            Path.StartFigure();
        Path.AddLine(50, 50, 10, 50);
        EXPECT_EQ(Path.GetData().Figures.size(), C.StartFigureBetween ? 2u : 1u);
        TGPSolidBrush Black(0xFF000000);
        ASSERT_EQ(Canvas.G().FillPath(&Black, &Path), Ok);
        EXPECT_EQ(Canvas.Pixel(30, 30) == 0xFF000000u, C.Filled);
    }
}

// Figure 0 holds two joined arcs and is closed. The line after CloseFigure opens figure 1, the
// ellipse is figure 2 and closed by itself, and the next line starts figure 3.
TEST(GdipPaths, ClosedFiguresAndShapesStartNewFigures) {
    TGPGraphicsPath Path;
    Path.AddArc(0, 0, 20, 20, 180, 90);
    Path.AddArc(20, 0, 20, 20, 270, 90);
    Path.CloseFigure();
    Path.AddLine(0, 30, 10, 30); // after a close: a figure of its own
    Path.AddEllipse(0, 40, 10, 10);
    Path.AddLine(20, 30, 30, 30); // after a shape: a new figure again
    const TGPPathData& D = Path.GetData();
    ASSERT_EQ(D.Figures.size(), 4u);
    EXPECT_TRUE(D.Figures[0].Closed);
    ASSERT_EQ(D.Figures[0].Pieces.size(), 2u);
    EXPECT_EQ(D.Figures[0].Pieces[1].Kind, TGPPathPieceKind::Arc);
    // An arc piece stores its bounding rectangle and its start and sweep angles as passed in.
    EXPECT_EQ(D.Figures[0].Pieces[1].Args, (std::vector<REAL>{20, 0, 20, 20, 270, 90}));
    EXPECT_FALSE(D.Figures[1].Closed);
    EXPECT_EQ(D.Figures[2].Pieces[0].Kind, TGPPathPieceKind::Ellipse);
    EXPECT_TRUE(D.Figures[2].Closed);
    EXPECT_EQ(D.Figures[3].Pieces.size(), 1u);
}

// Each refused call must return InvalidParameter and add nothing, so the path keeps only its first
// line.
TEST(GdipPaths, RefusedPiecesLeaveThePathAsItWas) {
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    TGPGraphicsPath Path;
    Path.AddLine(0, 0, 10, 10);
    EXPECT_EQ(Path.AddArc(0, 0, 0, 10, 0, 90), InvalidParameter);
    EXPECT_EQ(Path.AddEllipse(0, 0, 10, -1), InvalidParameter);
    EXPECT_EQ(Path.AddLine(NaN, 0, 1, 1), InvalidParameter);
    EXPECT_EQ(Path.AddArc(0, 0, 10, 10, 0, NaN), InvalidParameter);
    const TGPPointF Two[] = {{0, 0}, {1, 1}};
    // Two points are too few for a polygon.
    EXPECT_EQ(Path.AddPolygon(Two, 2), InvalidParameter);
    EXPECT_EQ(Path.GetLastStatus(), InvalidParameter);
    // Reading the last status clears it back to Ok.
    EXPECT_EQ(Path.GetLastStatus(), Ok);
    ASSERT_EQ(Path.GetData().Figures.size(), 1u);
    EXPECT_EQ(Path.GetData().Figures[0].Pieces.size(), 1u);
}

// On a flat ellipse the angle is the direction from the centre, not the ellipse's parameter:
// a 45-degree sweep ends on the 45-degree ray, further round than the parameter would put it.
TEST(GdipPaths, ArcAnglesAreMeasuredOnTheEllipse) {
    TCanvas Canvas;
    // With a half-pixel offset, pixel (x,y) covers x..x+1 and y..y+1, so truncating a point with
    // int() picks the pixel that contains it.
    Canvas.G().SetPixelOffsetMode(PixelOffsetModeHalf);
    const float CX = 32, CY = 32, A = 30, B = 10;
    TGPPen Pen(0xFF000000, 3);
    ASSERT_EQ(Canvas.G().DrawArc(&Pen, CX - A, CY - B, 2 * A, 2 * B, 0, 45), Ok);
    auto OnEllipse = [&](double ADegrees) {
        const double T = ADegrees * std::numbers::pi / 180;
        // This is the polar radius of the ellipse at direction T. At 30 degrees, r is about 17.3,
        // which gives (47,40). At 60 degrees, r is about 11.3, which gives (37,41).
        const double R = 1 / std::sqrt(std::pow(std::cos(T) / A, 2) + std::pow(std::sin(T) / B, 2));
        return std::pair<int, int>(int(CX + R * std::cos(T)), int(CY + R * std::sin(T)));
    };
    const auto [X30, Y30] = OnEllipse(30);
    const auto [X60, Y60] = OnEllipse(60);
    // If angles were parameters, the 30-degree ray would need parameter atan(3 * tan 30) = 60
    // degrees, past the 45-degree sweep, and this pixel would stay white.
    EXPECT_LT(Red(Canvas.Pixel(X30, Y30)), 100);
    EXPECT_EQ(Canvas.Pixel(X60, Y60), White);
}

TEST(GdipPaths, BoundsFollowTheOutline) {
    TGPGraphicsPath Path;
    // The circle is centred at (30,40) with radius 20. The arc runs from (10,40) to (30,20), so
    // tight bounds are 20x20 rather than the 40x40 ellipse.
    Path.AddArc(10, 20, 40, 40, 180, 90); // the upper left quarter of a circle
    TGPRectF Bounds;
    ASSERT_EQ(Path.GetBounds(&Bounds), Ok);
    EXPECT_NEAR(Bounds.X, 10, 1e-3);
    EXPECT_NEAR(Bounds.Y, 20, 1e-3);
    EXPECT_NEAR(Bounds.Width, 20, 1e-3);
    EXPECT_NEAR(Bounds.Height, 20, 1e-3);
}

} // namespace
} // namespace gdip::test
