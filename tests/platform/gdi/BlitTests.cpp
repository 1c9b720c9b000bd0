// tests/platform/gdi/BlitTests.cpp
#include "GdiTestSupport.h"

using namespace gdi;
using namespace gdi::test;

namespace {

// Argb packs four channels with alpha in the top byte. For example, Argb(128, 128, 64, 0) is
// 0x80804000.
uint32_t Argb(uint32_t A, uint32_t R, uint32_t G, uint32_t B) {
    return (A << 24) | (R << 16) | (G << 8) | B;
}

// Each of the four bytes is compared on its own, so a rounding difference of up to ATolerance in
// any channel passes. A failing channel reports its bit position.
void ExpectPixelNear(uint32_t Actual, uint32_t Expected, int ATolerance) {
    for (int Shift = 0; Shift < 32; Shift += 8) {
        const int A = int((Actual >> Shift) & 0xFF), E = int((Expected >> Shift) & 0xFF);
        EXPECT_NEAR(A, E, ATolerance) << "channel at bit " << Shift << std::hex << ": actual 0x" << Actual
                                      << ", expected 0x" << Expected;
    }
}

// Expected is the destination pixel after one blend. PerPixel selects AC_SRC_ALPHA in the
// BLENDFUNCTION.
struct BlendCase {
    uint32_t Source; // premultiplied when PerPixel
    uint32_t Dest;
    BYTE Constant;
    bool PerPixel;
    uint32_t Expected;
};

// Worked first row: the source alpha is 128, so the destination is kept at 255*(255-128)/255 = 127
// and the source is added. R = 127+128 = 255, G = 127+64 = 191, B = 127, A = 127+128 = 255. With a
// constant of 128, the source is first halved to (64, 64, 32, 0), so the destination keeps 191: R
// = 191+64 = 255, G = 191+32 = 223, B = 191.
TEST(AlphaBlend, BlendsPremultipliedSourceOver) {
    const BlendCase Cases[] = {
        // Per-pixel alpha: dest * (1 - Sa) + source.
        {Argb(128, 128, 64, 0), Argb(255, 255, 255, 255), 255, true, Argb(255, 255, 191, 127)},
        {Argb(255, 10, 20, 30), Argb(255, 200, 200, 200), 255, true, Argb(255, 10, 20, 30)},
        {Argb(0, 0, 0, 0), Argb(255, 40, 50, 60), 255, true, Argb(255, 40, 50, 60)},
        {Argb(128, 128, 64, 0), Argb(0, 0, 0, 0), 255, true, Argb(128, 128, 64, 0)},
        // Constant alpha scales every source channel first.
        {Argb(128, 128, 64, 0), Argb(255, 255, 255, 255), 128, true, Argb(255, 255, 223, 191)},
        {Argb(255, 255, 255, 255), Argb(255, 0, 0, 0), 0, true, Argb(255, 0, 0, 0)},
        // Without per-pixel alpha the source counts as opaque, whatever its alpha byte says.
        {Argb(0, 200, 100, 50), Argb(255, 0, 0, 0), 255, false, Argb(255, 200, 100, 50)},
        {Argb(0, 200, 100, 0), Argb(255, 0, 0, 255), 64, false, Argb(255, 50, 25, 190)},
        {Argb(0, 200, 100, 0), Argb(0, 0, 0, 0), 128, false, Argb(128, 100, 50, 0)},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << "source 0x" << C.Source << " dest 0x" << C.Dest << std::dec
                     << " constant " << int(C.Constant) << " per-pixel " << C.PerPixel);
        TBitmapDC Src(2, 2, C.Source), Dst(2, 2, C.Dest);
        BLENDFUNCTION Blend{AC_SRC_OVER, 0, C.Constant, BYTE(C.PerPixel ? AC_SRC_ALPHA : 0)};
        ASSERT_TRUE(AlphaBlend(Dst.DC(), 0, 0, 2, 2, Src.DC(), 0, 0, 2, 2, Blend));
        // Integer rounding can be off by one: the constant-64 row works out to 191 for blue but
        // expects 190.
        ExpectPixelNear(Dst.Pixel(1, 1), C.Expected, 1);
    }
}

// Drawing goes through origin and clip: only the clipped part of the target moves.
TEST(AlphaBlend, HonoursOriginAndClip) {
    // The viewport moves logical (0,0) to pixel (5,5), so the logical clip (0,0)-(4,3) covers
    // pixels (5,5)-(9,8). That is 4*3 = 12 pixels, and the whole 10x10 blend reaches only those,
    // so both counts are 12.
    TBitmapDC Src(10, 10, Argb(255, 255, 0, 0)), Dst(20, 20, Argb(255, 255, 255, 255));
    SetViewportOrgEx(Dst.DC(), 5, 5, nullptr);
    IntersectClipRect(Dst.DC(), 0, 0, 4, 3);
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(Dst.DC(), 0, 0, 10, 10, Src.DC(), 0, 0, 10, 10, Blend));
    EXPECT_EQ(Dst.CountNot(Argb(255, 255, 255, 255), RECT{0, 0, 20, 20}), 12);
    EXPECT_EQ(Dst.CountNot(Argb(255, 255, 255, 255), RECT{5, 5, 9, 8}), 12);
}

// Unlike StretchBlt, a negative width or height on either side is refused rather than mirrored.
// Any BlendOp other than AC_SRC_OVER also fails, and nothing is drawn.
TEST(AlphaBlend, RejectsNegativeSizesAndOtherOperations) {
    TBitmapDC Src(4, 4, 0xFFFF0000), Dst(4, 4, 0xFFFFFFFF);
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_FALSE(AlphaBlend(Dst.DC(), 4, 0, -4, 4, Src.DC(), 0, 0, 4, 4, Blend));
    EXPECT_FALSE(AlphaBlend(Dst.DC(), 0, 0, 4, 4, Src.DC(), 0, 0, 4, -4, Blend));
    Blend.BlendOp = 1;
    EXPECT_FALSE(AlphaBlend(Dst.DC(), 0, 0, 4, 4, Src.DC(), 0, 0, 4, 4, Blend));
    EXPECT_EQ(Dst.Pixel(0, 0), 0xFFFFFFFFu);
}

// Each source pixel covers a 2x2 block. The destination is fully transparent, so it contributes 0
// and the premultiplied source lands unchanged, including 0x80800000.
TEST(AlphaBlend, StretchesToTheDestination) {
    TBitmapDC Src(2, 1), Dst(4, 2, 0);
    Src.SetPixelRaw(0, 0, 0xFF0000FF);
    Src.SetPixelRaw(1, 0, 0x80800000);
    BLENDFUNCTION Blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ASSERT_TRUE(AlphaBlend(Dst.DC(), 0, 0, 4, 2, Src.DC(), 0, 0, 2, 1, Blend));
    for (int Y = 0; Y < 2; ++Y) {
        EXPECT_EQ(Dst.Pixel(0, Y), 0xFF0000FFu);
        EXPECT_EQ(Dst.Pixel(1, Y), 0xFF0000FFu);
        EXPECT_EQ(Dst.Pixel(2, Y), 0x80800000u);
        EXPECT_EQ(Dst.Pixel(3, Y), 0x80800000u);
    }
}

struct OverlapCase {
    int X, Y, W, H; // destination rectangle
    int SX, SY;     // source corner
};

// Each source pixel holds its own coordinates, so every destination pixel shows exactly where
// it was copied from; pixels whose source or destination lies outside a bitmap keep the marker.
TEST(BitBlt, CopiesOnlyTheOverlapOfBothBitmaps) {
    const OverlapCase Cases[] = {
        {0, 0, 10, 10, -3, -2}, // source reaches above and left of its bitmap
        {0, 0, 10, 10, 4, 6},   // ... below and right
        {5, 6, 10, 10, 0, 0},   // destination reaches past its bitmap
        {-4, -1, 10, 10, 2, 3}, // both
        {0, 0, 10, 10, 20, 0},  // nothing overlaps
    };
    // Bit 31 set in every source pixel keeps copied values distinct from the marker.
    constexpr uint32_t Marker = 0x12345678;
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "dest " << C.X << "," << C.Y << " source " << C.SX << "," << C.SY);
        TBitmapDC Src(10, 10), Dst(10, 10, Marker);
        for (int Y = 0; Y < 10; ++Y)
            for (int X = 0; X < 10; ++X)
                Src.SetPixelRaw(X, Y, 0x80000000u | uint32_t(Y << 8) | uint32_t(X));
        // BitBlt still returns TRUE when nothing overlaps, as the last case shows.
        ASSERT_TRUE(BitBlt(Dst.DC(), C.X, C.Y, C.W, C.H, Src.DC(), C.SX, C.SY, SRCCOPY));
        for (int Y = 0; Y < 10; ++Y) {
            for (int X = 0; X < 10; ++X) {
                // In the first case the destination (0,0) maps to source (-3,-2), so only
                // destination pixels with x >= 3 and y >= 2 are copied. Destination (3,2) receives
                // source (0,0).
                const int FromX = X - C.X + C.SX, FromY = Y - C.Y + C.SY;
                const bool Inside = X >= C.X && X < C.X + C.W && Y >= C.Y && Y < C.Y + C.H && FromX >= 0 &&
                                    FromX < 10 && FromY >= 0 && FromY < 10;
                const uint32_t Expected =
                    Inside ? 0x80000000u | uint32_t(FromY << 8) | uint32_t(FromX) : Marker;
                ASSERT_EQ(Dst.Pixel(X, Y), Expected) << "at " << X << "," << Y;
            }
        }
    }
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
    TBitmapDC B(6, 1);
    for (int X = 0; X < 6; ++X)
        B.SetPixelRaw(X, 0, uint32_t(X + 1));
    // Source and destination overlap, so the copy must act as if it read everything first.
    // Shifting right gives 1,1,2,3,4,5. A naive left-to-right loop would have smeared the first
    // pixel across the row.
    ASSERT_TRUE(BitBlt(B.DC(), 1, 0, 5, 1, B.DC(), 0, 0, SRCCOPY));
    const uint32_t Right[6] = {1, 1, 2, 3, 4, 5};
    for (int X = 0; X < 6; ++X)
        EXPECT_EQ(B.Pixel(X, 0), Right[X]);
    ASSERT_TRUE(BitBlt(B.DC(), 0, 0, 5, 1, B.DC(), 1, 0, SRCCOPY));
    const uint32_t Left[6] = {1, 2, 3, 4, 5, 5};
    for (int X = 0; X < 6; ++X)
        EXPECT_EQ(B.Pixel(X, 0), Left[X]);
}

TEST(BitBlt, HonoursBothOriginsAndTheDestinationClip) {
    TBitmapDC Src(10, 10, 0xFF00FF00), Dst(10, 10, 0xFFFFFFFF);
    Src.SetPixelRaw(2, 3, 0xFFFF0000);
    SetWindowOrgEx(Src.DC(), 1, 1, nullptr); // source logical (3, 4) is pixel (2, 3)
    // Logical (0,0) of the destination is pixel (4,4), so the excluded logical (1,0)-(2,1) is
    // pixel (5,4). Of the 2x2 target, pixel (4,4) gets the red source pixel, (4,5) and (5,5) get
    // green, and (5,4) stays white: three pixels change.
    SetViewportOrgEx(Dst.DC(), 4, 4, nullptr);
    ExcludeClipRect(Dst.DC(), 1, 0, 2, 1); // pixel (5, 4)
    ASSERT_TRUE(BitBlt(Dst.DC(), 0, 0, 2, 2, Src.DC(), 3, 4, SRCCOPY));
    EXPECT_EQ(Dst.Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Dst.Pixel(5, 4), 0xFFFFFFFFu) << "clipped out";
    EXPECT_EQ(Dst.Pixel(4, 5), 0xFF00FF00u);
    EXPECT_EQ(Dst.CountNot(0xFFFFFFFF, RECT{0, 0, 10, 10}), 3);
}

struct RopCase {
    DWORD Rop;
    uint32_t Expected;
};

// Source 0xFF00FFF0, destination 0xFF0F0F0F, brush RGB(0x11, 0x22, 0x33).
TEST(BitBlt, RasterOperations) {
    // Worked: SRCAND gives 0xFF00FFF0 & 0xFF0F0F0F = 0xFF000F00. PATINVERT gives 0x112233 ^
    // 0x0F0F0F = 0x1E2D3C. MERGECOPY is source AND brush, 0x00FFF0 & 0x112233 = 0x002230.
    // DSTINVERT inverts only the colour bytes, leaving alpha at 0xFF.
    const RopCase Cases[] = {
        {SRCCOPY, 0x8000FFF0},    {SRCPAINT, 0xFF0FFFFF},  {SRCAND, 0xFF000F00},    {SRCINVERT, 0xFF0FF0FF},
        {NOTSRCCOPY, 0xFFFF000F}, {DSTINVERT, 0xFFF0F0F0}, {PATCOPY, 0xFF112233},   {PATINVERT, 0xFF1E2D3C},
        {BLACKNESS, 0xFF000000},  {WHITENESS, 0xFFFFFFFF}, {MERGECOPY, 0xFF002230},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "rop 0x" << C.Rop);
        // Only the SRCCOPY case uses a source alpha of 0x80. This shows that SRCCOPY copies the
        // alpha byte as it is, while every other operation here yields alpha 0xFF.
        TBitmapDC Src(1, 1, C.Rop == SRCCOPY ? 0x8000FFF0 : 0xFF00FFF0), Dst(1, 1, 0xFF0F0F0F);
        HBRUSH Brush = CreateSolidBrush(RGB(0x11, 0x22, 0x33));
        HGDIOBJ Old = SelectObject(Dst.DC(), Brush);
        ASSERT_TRUE(BitBlt(Dst.DC(), 0, 0, 1, 1, Src.DC(), 0, 0, C.Rop));
        EXPECT_EQ(Dst.Pixel(0, 0), C.Expected);
        SelectObject(Dst.DC(), Old);
        DeleteObject(Brush);
    }
}

TEST(StretchBlt, NearestPixelsAndMirroring) {
    TBitmapDC Src(2, 1), Dst(4, 1);
    Src.SetPixelRaw(0, 0, 0xFF000001);
    Src.SetPixelRaw(1, 0, 0xFF000002);
    // Nearest-pixel stretching: each source pixel fills two destination pixels, with no blending
    // between them.
    ASSERT_TRUE(StretchBlt(Dst.DC(), 0, 0, 4, 1, Src.DC(), 0, 0, 2, 1, SRCCOPY));
    const uint32_t Grown[4] = {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002};
    for (int X = 0; X < 4; ++X)
        EXPECT_EQ(Dst.Pixel(X, 0), Grown[X]);
    // A negative destination width runs from x = 3 leftwards: the picture comes out mirrored.
    ASSERT_TRUE(StretchBlt(Dst.DC(), 3, 0, -4, 1, Src.DC(), 0, 0, 2, 1, SRCCOPY));
    for (int X = 0; X < 4; ++X)
        EXPECT_EQ(Dst.Pixel(X, 0), Grown[3 - X]);
}

TEST(PatBlt, UsesTheDCBrushColour) {
    TBitmapDC B(4, 4, 0xFFFFFFFF);
    SelectObject(B.DC(), GetStockObject(DC_BRUSH));
    SetDCBrushColor(B.DC(), RGB(0, 128, 0));
    // The rectangle starts at (3,3) with size -2 by -2, which normalises to pixels 1..2 on each
    // axis. That is the 4 pixels counted below.
    ASSERT_TRUE(PatBlt(B.DC(), 3, 3, -2, -2, PATCOPY)); // pixels 1..2
    EXPECT_EQ(B.Pixel(1, 1), Opaque(RGB(0, 128, 0)));
    EXPECT_EQ(B.Pixel(2, 2), Opaque(RGB(0, 128, 0)));
    EXPECT_EQ(B.CountNot(0xFFFFFFFF, RECT{0, 0, 4, 4}), 4);
    EXPECT_FALSE(PatBlt(B.DC(), 0, 0, 1, 1, SRCCOPY)) << "PatBlt has no source";
}

TEST(TransparentBlt, SkipsTheKeyColour) {
    TBitmapDC Src(2, 1), Dst(2, 1, 0xFF101010);
    Src.SetPixelRaw(0, 0, Opaque(RGB(255, 0, 255)));
    Src.SetPixelRaw(1, 0, Opaque(RGB(1, 2, 3)));
    // A source pixel whose colour equals the key is skipped, so destination pixel (0,0) keeps its
    // 0xFF101010.
    ASSERT_TRUE(TransparentBlt(Dst.DC(), 0, 0, 2, 1, Src.DC(), 0, 0, 2, 1, RGB(255, 0, 255)));
    EXPECT_EQ(Dst.Pixel(0, 0), 0xFF101010u);
    EXPECT_EQ(Dst.Pixel(1, 0), Opaque(RGB(1, 2, 3)));
}

} // namespace
