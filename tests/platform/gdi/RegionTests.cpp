// tests/platform/gdi/RegionTests.cpp
#include "GdiTestSupport.h"

using namespace gdi;
using namespace gdi::test;

namespace {

// One row per combine mode: the return type, the bounding box and the count of pixels inside.
struct CombineCase {
    int Mode;
    int Type;
    RECT Box;
    int Area;
};

// A = (0, 0)-(10, 10), B = (5, 5)-(15, 15).
TEST(Regions, CombineRgnModes) {
    // Areas follow from the 5 x 5 overlap: AND 25, OR 100 + 100 - 25 = 175, XOR 175 - 25 = 150,
    // DIFF 100 - 25 = 75, COPY A's 100.
    const CombineCase Cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25},   {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150}, {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, 100},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "mode " << C.Mode);
        // B is given with its corners swapped; the expected boxes rely on it becoming (5, 5)-(15,
        // 15).
        HRGN A = CreateRectRgn(0, 0, 10, 10), B = CreateRectRgn(15, 15, 5, 5),
             Dest = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(Dest, A, B, C.Mode), C.Type);
        RECT Box;
        EXPECT_EQ(GetRgnBox(Dest, &Box), C.Type);
        EXPECT_EQ(Box, C.Box);
        int Area = 0;
        // Sampling from -1 to 15 adds a one-pixel margin beyond both regions, so stray points
        // outside would be counted.
        for (int Y = -1; Y < 16; ++Y)
            for (int X = -1; X < 16; ++X)
                Area += PtInRegion(Dest, X, Y) ? 1 : 0;
        EXPECT_EQ(Area, C.Area);
        DeleteObject(A);
        DeleteObject(B);
        DeleteObject(Dest);
    }
}

TEST(Regions, EmptyOffsetAndErrors) {
    HRGN R = CreateRectRgn(0, 0, 4, 4);
    // Zero width makes the region empty.
    HRGN Empty = CreateRectRgn(3, 3, 3, 9);
    RECT Box;
    EXPECT_EQ(GetRgnBox(Empty, &Box), NULLREGION);
    EXPECT_EQ(CombineRgn(Empty, R, Empty, RGN_AND), NULLREGION);
    // The offset moves the box to (10, -2)-(14, 2); because right is exclusive, x = 14 lies
    // outside.
    EXPECT_EQ(OffsetRgn(R, 10, -2), SIMPLEREGION);
    GetRgnBox(R, &Box);
    EXPECT_EQ(Box, (RECT{10, -2, 14, 2}));
    EXPECT_TRUE(PtInRegion(R, 13, 1));
    EXPECT_FALSE(PtInRegion(R, 14, 1));
    const RECT Touching{14, 0, 20, 5}, Crossing{13, 0, 20, 5};
    // Touching shares only the exclusive edge x = 14, so it does not intersect; Crossing reaches
    // column 13.
    EXPECT_FALSE(RectInRegion(R, &Touching));
    EXPECT_TRUE(RectInRegion(R, &Crossing));
    // A null second source and the unknown mode 99 both fail with ERROR.
    EXPECT_EQ(CombineRgn(Empty, R, nullptr, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(Empty, R, R, 99), ERROR);
    DeleteObject(R);
    DeleteObject(Empty);
    // A deleted handle answers ERROR.
    EXPECT_EQ(GetRgnBox(R, &Box), ERROR);
}

TEST(Regions, EllipticAndRoundRegionsStayInTheirBox) {
    // The ellipse fills its bounding box edge to edge but leaves the corner (0, 0) out.
    HRGN E = CreateEllipticRgn(0, 0, 20, 10);
    // The 6 x 6 corner rounding cuts (0, 0) but keeps edge points such as (10, 0) and (1, 5).
    HRGN Round = CreateRoundRectRgn(0, 0, 20, 10, 6, 6);
    RECT Box;
    GetRgnBox(E, &Box);
    EXPECT_EQ(Box, (RECT{0, 0, 20, 10}));
    EXPECT_TRUE(PtInRegion(E, 10, 5));
    EXPECT_FALSE(PtInRegion(E, 0, 0));
    EXPECT_TRUE(PtInRegion(Round, 10, 0));
    EXPECT_FALSE(PtInRegion(Round, 0, 0));
    EXPECT_TRUE(PtInRegion(Round, 1, 5));
    DeleteObject(E);
    DeleteObject(Round);
}

// Region painting takes logical coordinates and honours the clip.
TEST(Regions, FillFrameAndInvertRegions) {
    TBitmapDC B(20, 20, 0xFFFFFFFF);
    // Logical (0, 0) lands on device (3, 2), so the region fills device (3..8, 2..6).
    SetViewportOrgEx(B.DC(), 3, 2, nullptr);
    HRGN R = CreateRectRgn(0, 0, 6, 5);
    HBRUSH Black = HBRUSH(GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(FillRgn(B.DC(), R, Black));
    EXPECT_EQ(B.InkBox(0xFFFFFFFF), (RECT{3, 2, 9, 7}));
    B.Fill(0xFFFFFFFF);
    // A frame 2 wide and 1 high: 6 × 5 = 30 pixels minus the 2 × 3 interior leaves 24; device (4,
    // 3) is logical (1, 1) on the frame, and (5, 3) is logical (2, 1) inside.
    ASSERT_TRUE(FrameRgn(B.DC(), R, Black, 2, 1));
    EXPECT_EQ(B.CountNot(0xFFFFFFFF, RECT{0, 0, 20, 20}), 30 - 2 * 3);
    EXPECT_EQ(B.Pixel(4, 3), 0xFF000000u);
    EXPECT_EQ(B.Pixel(5, 3), 0xFFFFFFFFu);
    // The clip is in logical units, so only device (3, 2) can change; inverting turns that black
    // frame pixel white.
    IntersectClipRect(B.DC(), 0, 0, 1, 1);
    ASSERT_TRUE(InvertRgn(B.DC(), R));
    EXPECT_EQ(B.Pixel(3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(B.Pixel(4, 2), 0xFF000000u) << "outside the clip";
    DeleteObject(R);
}

} // namespace
