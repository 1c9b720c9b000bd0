// tests/platform/gdi/ShapeTests.cpp
#include "GdiTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>

using namespace gdi;
using namespace gdi::test;

namespace {

constexpr uint32_t White = 0xFFFFFFFF;
constexpr uint32_t Red = 0xFFFF0000;

// A set of inked coordinates, so tests can count pixels and look up single points.
std::set<std::pair<int, int>> InkedPixels(TBitmapDC& B, uint32_t ABackground) {
    std::set<std::pair<int, int>> Result;
    for (int Y = 0; Y < B.Height(); ++Y)
        for (int X = 0; X < B.Width(); ++X)
            if (B.Pixel(X, Y) != ABackground)
                Result.insert({X, Y});
    return Result;
}

struct LineCase {
    int X0, Y0, X1, Y1;
};

// Every line starts on its first point, stops one pixel short of its end, takes one pixel per
// step along its longer axis, and uses the pen colour unsmoothed.
TEST(Lines, LineToLeavesOutTheLastPixel) {
    const LineCase Cases[] = {
        {2, 10, 12, 10}, {12, 10, 2, 10}, {5, 2, 5, 15}, {5, 15, 5, 2}, {1, 1, 11, 11},
        {11, 1, 1, 11},  {1, 3, 15, 8},   {15, 8, 1, 3}, {4, 4, 4, 4},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.X0 << "," << C.Y0 << " -> " << C.X1 << "," << C.Y1);
        TBitmapDC B(20, 20, White);
        HPEN Pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ Old = SelectObject(B.DC(), Pen);
        MoveToEx(B.DC(), C.X0, C.Y0, nullptr);
        ASSERT_TRUE(LineTo(B.DC(), C.X1, C.Y1));
        const auto Ink = InkedPixels(B, White);
        // One pixel per step along the longer axis, e.g. (1, 3) to (15, 8) gives 14; the
        // zero-length case gives 0, hence the guard below.
        const int Steps = std::max(std::abs(C.X1 - C.X0), std::abs(C.Y1 - C.Y0));
        EXPECT_EQ(int(Ink.size()), Steps);
        if (Steps > 0) {
            EXPECT_EQ(Ink.count({C.X0, C.Y0}), 1u);
        }
        EXPECT_EQ(Ink.count({C.X1, C.Y1}), 0u);
        for (const auto& [X, Y] : Ink)
            EXPECT_EQ(B.Pixel(X, Y), Red);
        POINT P;
        // LineTo leaves the current position on the end point, although that pixel is not drawn.
        GetCurrentPositionEx(B.DC(), &P);
        EXPECT_EQ(P, (POINT{C.X1, C.Y1}));
        SelectObject(B.DC(), Old);
        DeleteObject(Pen);
    }
}

TEST(Lines, PolylineLeavesOutOnlyTheFinalPoint) {
    TBitmapDC B(20, 20, White);
    // Segments of 8 and 6 steps give 14 pixels; the shared corner (10, 2) is drawn once and only
    // the last point is left out.
    const POINT Points[] = {{2, 2}, {10, 2}, {10, 8}};
    ASSERT_TRUE(Polyline(B.DC(), Points, 3));
    const auto Ink = InkedPixels(B, White);
    EXPECT_EQ(Ink.size(), 14u);
    EXPECT_EQ(Ink.count({10, 2}), 1u);
    EXPECT_EQ(Ink.count({10, 8}), 0u);
}

struct DashCase {
    int Style;
    int BkMode;
    const char* Pattern; // row 0 from x = 0: '#' pen, 'o' background colour, '.' untouched
};

TEST(Lines, DashStylesAndBackgroundMode) {
    // Dots here are 3 on and 3 off, dash-dot 9, 6, 3, 6; PS_ALTERNATE alternates single pixels,
    // and PS_NULL draws nothing even in OPAQUE mode, where the gaps of other styles take the
    // background colour.
    const DashCase Cases[] = {
        {PS_DOT, TRANSPARENT, "###...###...###."},
        {PS_DOT, OPAQUE, "###ooo###ooo###o"},
        {PS_DASHDOT, TRANSPARENT, "#########......###......"},
        {PS_ALTERNATE, TRANSPARENT, "#.#.#.#."},
        {PS_NULL, OPAQUE, "........"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Pattern);
        const int N = int(std::strlen(C.Pattern));
        // One extra column holds the excluded end point, and it is not checked.
        TBitmapDC B(N + 1, 1, White);
        LOGBRUSH Solid{BS_SOLID, RGB(255, 0, 0), 0};
        // PS_ALTERNATE is only reachable through ExtCreatePen with PS_COSMETIC.
        HPEN Pen = C.Style == PS_ALTERNATE ? ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &Solid, 0, nullptr)
                                           : CreatePen(C.Style, 1, RGB(255, 0, 0));
        ASSERT_NE(Pen, nullptr);
        HGDIOBJ Old = SelectObject(B.DC(), Pen);
        SetBkMode(B.DC(), C.BkMode);
        SetBkColor(B.DC(), RGB(0, 0, 255));
        MoveToEx(B.DC(), 0, 0, nullptr);
        LineTo(B.DC(), N, 0);
        for (int X = 0; X < N; ++X) {
            const uint32_t Expected = C.Pattern[X] == '#' ? Red : C.Pattern[X] == 'o' ? 0xFF0000FF : White;
            EXPECT_EQ(B.Pixel(X, 0), Expected) << "x " << X;
        }
        SelectObject(B.DC(), Old);
        DeleteObject(Pen);
    }
}

TEST(Lines, XorPenTwiceRestores) {
    TBitmapDC B(10, 3, 0xFF336699);
    // XOR with white flips the colour bits: 0x336699 becomes 0xCC9966 with alpha kept at 0xFF, and
    // a second pass restores it.
    SetROP2(B.DC(), R2_XORPEN);
    SelectObject(B.DC(), GetStockObject(WHITE_PEN));
    MoveToEx(B.DC(), 0, 1, nullptr);
    LineTo(B.DC(), 10, 1);
    EXPECT_EQ(B.Pixel(3, 1), 0xFFCC9966u);
    EXPECT_EQ(B.Pixel(3, 0), 0xFF336699u);
    MoveToEx(B.DC(), 0, 1, nullptr);
    LineTo(B.DC(), 10, 1);
    EXPECT_EQ(B.Pixel(3, 1), 0xFF336699u);
}

TEST(Shapes, RectangleOutlinesInsideAndFillsWithTheBrush) {
    TBitmapDC B(12, 12, White);
    HBRUSH Blue = CreateSolidBrush(RGB(0, 0, 255));
    HPEN Pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(B.DC(), Blue);
    SelectObject(B.DC(), Pen);
    // Right and bottom are exclusive, so the pen lies on x = 2 and 7 and y = 3 and 9, with the
    // blue brush filling the inside.
    ASSERT_TRUE(Rectangle(B.DC(), 2, 3, 8, 10));
    for (int Y = 0; Y < 12; ++Y)
        for (int X = 0; X < 12; ++X) {
            const bool Inside = X >= 2 && X < 8 && Y >= 3 && Y < 10;
            const bool Edge = Inside && (X == 2 || X == 7 || Y == 3 || Y == 9);
            EXPECT_EQ(B.Pixel(X, Y), Edge ? Red : Inside ? 0xFF0000FF : White) << X << "," << Y;
        }
    // A null pen leaves the right and bottom edge out.
    B.Fill(White);
    SelectObject(B.DC(), GetStockObject(NULL_PEN));
    Rectangle(B.DC(), 2, 3, 8, 10);
    // With no pen the fill shrinks by one pixel on the right and bottom.
    EXPECT_EQ(B.InkBox(White), (RECT{2, 3, 7, 9}));
    // Stock objects are selected back so the brush and pen are not selected when deleted.
    SelectObject(B.DC(), GetStockObject(WHITE_BRUSH));
    SelectObject(B.DC(), GetStockObject(BLACK_PEN));
    DeleteObject(Blue);
    DeleteObject(Pen);
}

TEST(Shapes, FillAndFrameRect) {
    TBitmapDC B(10, 10, White);
    HBRUSH Red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT R{1, 2, 6, 8};
    // Right and bottom are exclusive: 5 × 6 = 30 pixels.
    EXPECT_EQ(FillRect(B.DC(), &R, Red), 1);
    EXPECT_EQ(B.InkBox(White), R);
    EXPECT_EQ(B.CountNot(White, RECT{0, 0, 10, 10}), 30);
    B.Fill(White);
    FrameRect(B.DC(), &R, Red);
    // A one-pixel frame on the 5 × 6 rectangle: two rows of 5 plus the 4 remaining pixels in each
    // side column.
    EXPECT_EQ(B.CountNot(White, RECT{0, 0, 10, 10}), 5 * 2 + 4 * 2);
    EXPECT_EQ(B.Pixel(3, 5), White);
    // A reversed rectangle is empty; a colour index + 1 is a system colour brush.
    B.Fill(0);
    const RECT Reversed{6, 8, 1, 2};
    FillRect(B.DC(), &Reversed, Red);
    EXPECT_EQ(B.CountNot(0, RECT{0, 0, 10, 10}), 0);
    // A handle whose value is a colour index plus 1 paints with that system colour.
    FillRect(B.DC(), &R, HBRUSH(uintptr_t(win::COLOR_BTNFACE + 1)));
    EXPECT_EQ(B.Pixel(1, 2), Opaque(win::GetSysColor(win::COLOR_BTNFACE)));
    EXPECT_EQ(B.Pixel(1, 2), 0xFFF0F0F0u);
    // Repeated calls return the same handle.
    EXPECT_EQ(GetSysColorBrush(win::COLOR_BTNFACE), GetSysColorBrush(win::COLOR_BTNFACE));
    DeleteObject(Red);
}

TEST(Shapes, InvertAndFocusRectUndoThemselves) {
    TBitmapDC B(10, 10, 0xFF102030);
    const auto Before = B.Snapshot();
    const RECT R{1, 1, 9, 7};
    // 0x102030 inverts to 0xEFDFCF; pixels outside R stay as they were.
    InvertRect(B.DC(), &R);
    EXPECT_EQ(B.Pixel(1, 1), 0xFFEFDFCFu);
    EXPECT_EQ(B.Pixel(0, 0), 0xFF102030u);
    InvertRect(B.DC(), &R);
    EXPECT_EQ(B.Snapshot(), Before);
    // The focus rectangle XORs a dotted one-pixel frame: (1, 1) flips, (2, 1) is a gap, and a
    // second call restores every pixel.
    DrawFocusRect(B.DC(), &R);
    EXPECT_EQ(B.Pixel(1, 1), 0xFFEFDFCFu);
    EXPECT_EQ(B.Pixel(2, 1), 0xFF102030u) << "dotted";
    EXPECT_EQ(B.Pixel(4, 4), 0xFF102030u) << "frame only";
    DrawFocusRect(B.DC(), &R);
    EXPECT_EQ(B.Snapshot(), Before);
}

TEST(Shapes, EllipseStaysInItsBoxAndIsSymmetric) {
    TBitmapDC B(30, 30, White);
    HBRUSH Blue = CreateSolidBrush(RGB(0, 0, 255));
    SelectObject(B.DC(), Blue);
    SelectObject(B.DC(), GetStockObject(BLACK_PEN));
    ASSERT_TRUE(Ellipse(B.DC(), 5, 6, 25, 20));
    // Ink reaches exactly the exclusive bounding box.
    EXPECT_EQ(B.InkBox(White), (RECT{5, 6, 25, 20}));
    EXPECT_EQ(B.Pixel(15, 13), 0xFF0000FFu);
    EXPECT_EQ(B.Pixel(5, 6), White) << "corners stay clear";
    // The box 5..24 is centred at 14.5, so X mirrors to 29 - X.
    for (int Y = 6; Y < 20; ++Y)
        for (int X = 5; X < 25; ++X)
            ASSERT_EQ(B.Pixel(X, Y), B.Pixel(29 - X, Y)) << X << "," << Y;
    SelectObject(B.DC(), GetStockObject(WHITE_BRUSH));
    DeleteObject(Blue);
}

TEST(Shapes, PolygonFillsItsInteriorExactly) {
    TBitmapDC B(12, 12, White);
    SelectObject(B.DC(), GetStockObject(NULL_PEN));
    SelectObject(B.DC(), GetStockObject(BLACK_BRUSH));
    // With no pen the fill excludes the far edges: 6 × 7 = 42 pixels.
    const POINT Square[] = {{2, 2}, {8, 2}, {8, 9}, {2, 9}};
    ASSERT_TRUE(Polygon(B.DC(), Square, 4));
    EXPECT_EQ(B.InkBox(White), (RECT{2, 2, 8, 9}));
    EXPECT_EQ(B.CountNot(White, RECT{0, 0, 12, 12}), 42);
    // With the pen, the outline closes and covers the far edges too.
    B.Fill(White);
    // The pen outline covers x = 8 and y = 9, so the box grows by one on the right and bottom.
    SelectObject(B.DC(), GetStockObject(BLACK_PEN));
    Polygon(B.DC(), Square, 4);
    EXPECT_EQ(B.InkBox(White), (RECT{2, 2, 9, 10}));
}

TEST(Shapes, PixelsRoundTripThroughClipAndOrigin) {
    TBitmapDC B(10, 10, White);
    // Logical (1, 1) maps to device (3, 3); the clip allows logical (0..2, 0..2).
    SetViewportOrgEx(B.DC(), 2, 2, nullptr);
    IntersectClipRect(B.DC(), 0, 0, 3, 3);
    EXPECT_EQ(SetPixel(B.DC(), 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(B.Pixel(3, 3), Opaque(RGB(10, 20, 30)));
    EXPECT_EQ(GetPixel(B.DC(), 1, 1), RGB(10, 20, 30));
    // Logical (5, 5) lies outside the clip, so both calls give CLR_INVALID and device (7, 7) stays
    // white.
    EXPECT_EQ(SetPixel(B.DC(), 5, 5, RGB(1, 1, 1)), CLR_INVALID);
    EXPECT_EQ(GetPixel(B.DC(), 5, 5), CLR_INVALID);
    EXPECT_EQ(B.Pixel(7, 7), White);
}

TEST(Shapes, GradientFillRunsFromColourToColour) {
    TBitmapDC B(5, 2, White);
    // Channels are 16-bit and 0xFF00 maps to 0xFF; vertex 0 at (0, 0) is blue, vertex 1 at (4, 2)
    // is red, and the gradient runs horizontally.
    const TRIVERTEX V[2] = {{0, 0, 0x0000, 0x0000, 0xFF00, 0}, {4, 2, 0xFF00, 0x0000, 0x0000, 0}};
    const GRADIENT_RECT Mesh{0, 1};
    ASSERT_TRUE(GradientFill(B.DC(), V, 2, &Mesh, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(B.Pixel(0, 0), 0xFF0000FFu);
    // At x = 2, halfway from blue to red, both channels are 0x7F.
    EXPECT_EQ(B.Pixel(2, 1), 0xFF7F007Fu);
    EXPECT_EQ(B.Pixel(4, 0), White) << "right edge excluded";
    // The mesh refers to vertex 1, but only one vertex is passed.
    EXPECT_FALSE(GradientFill(B.DC(), V, 1, &Mesh, 1, GRADIENT_FILL_RECT_H)) << "vertex out of range";
}

} // namespace
