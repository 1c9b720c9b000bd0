// tests/platform/gdiplus/RasterCacheTest.cpp
// Fills and strokes that repeat on a DC are drawn directly the first time, made into a layer the
// second time and laid from it afterwards. All three must give the very same pixels, and anything
// that changes what a call draws must miss the cache.
#include "GdipTestSupport.h"

#include "platform/gdiplus/RasterCache.h"

#include <functional>
#include <string>
#include <vector>

namespace gdip::test {
namespace {

using detail::ThreadRasterCache;
using detail::TRasterCache;

// Canvases are Size by Size pixels, and FirstDifference uses the same Size to turn a flat index
// back into x and y.
constexpr int Size = 48;

// Every kind of premultiplied pixel under the drawings: opaque, half-transparent and clear.
std::vector<uint32_t> Background() {
    std::vector<uint32_t> Pixels(size_t(Size) * Size);
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X) {
            // Pixels in 8 by 8 blocks whose block coordinates sum to a multiple of 3 are
            // half-transparent. Elsewhere, a pixel with X + Y divisible by 11 is clear and the
            // rest are opaque. For example, (0, 0) gets 0x80, (8, 3) gets 0 and (9, 3) gets 0xFF.
            const uint32_t A = (X / 8 + Y / 8) % 3 == 0 ? 0x80 : (X + Y) % 11 == 0 ? 0 : 0xFF;
            // Each channel is scaled by A / 255 so it never exceeds alpha, which keeps the pixel
            // premultiplied. At (9, 3) this gives R 45, G 15 and B (9 ^ 3) * 4 = 40, so
            // 0xFF2D0F28; a clear pixel comes out as 0.
            const uint32_t R = uint32_t(X * 5) * A / 255, G = uint32_t(Y * 5) * A / 255,
                           B = uint32_t(((X ^ Y) * 4) & 0xFF) * A / 255;
            Pixels[size_t(Y) * Size + size_t(X)] = A << 24 | R << 16 | G << 8 | B;
        }
    return Pixels;
}

using TDrawing = std::function<void(TCanvas&)>;

// ADrawing on a fresh canvas over the background: every pixel afterwards.
std::vector<uint32_t> Paint(const TDrawing& ADrawing) {
    // A new canvas each time means the thread's cache is the only thing one Paint can pass on to
    // the next.
    TCanvas Canvas(Size, Size);
    Canvas.SetPixels(Background());
    ADrawing(Canvas);
    return Canvas.Pixels();
}

// "" when equal, else where and how the first difference shows.
std::string FirstDifference(const std::vector<uint32_t>& A, const std::vector<uint32_t>& B) {
    for (size_t I = 0; I < A.size(); ++I)
        if (A[I] != B[I]) {
            char Text[96];
            std::snprintf(Text, sizeof Text, "(%zu, %zu): %08X against %08X", I % Size, I / Size, A[I], B[I]);
            return Text;
        }
    return "";
}

TGPGraphicsPath Ellipse(REAL X, REAL Y, REAL W, REAL H) {
    TGPGraphicsPath Path;
    Path.AddEllipse(X, Y, W, H);
    return Path;
}

struct TCase {
    const char* Name;
    TDrawing Drawing;
};

// Each case exercises one thing the cache has to reproduce exactly. The list is built once, on
// first use, and shared from then on.
const std::vector<TCase>& Drawings() {
    static const std::vector<TCase> Cases = {
        {"translucent ellipse",
         [](TCanvas& C) {
             TGPSolidBrush Brush(0x80FF2000);
             C.G().FillEllipse(&Brush, 4.3f, 5.7f, 37, 29);
         }},
        {"rings inside an ellipse clip",
         [](TCanvas& C) {
             TGPGraphicsPath Dial = Ellipse(3, 3, 42, 42);
             C.G().SetClip(&Dial, CombineModeReplace);
             TGPRectF Ring{3, 3, 42, 46};
             TGPPen Pen(ARGB(0), 1);
             // Each pass shrinks Ring by one pixel on every side before drawing, so the first ring
             // is (4, 4, 40, 44) and the ninth (12, 12, 24, 28). Alpha falls by 20 per ring, from
             // 160 down to 0, so the last ring is fully transparent.
             for (int K = 0; K <= 8; ++K) {
                 Ring = TGPRectF{Ring.X + 1, Ring.Y + 1, Ring.Width - 2, Ring.Height - 2};
                 Pen.SetColor(ARGB((8 - K) * 20) << 24);
                 C.G().DrawEllipse(&Pen, Ring);
             }
             C.G().ResetClip();
         }},
        {"rectangle outside an excluded ellipse",
         [](TCanvas& C) {
             TGPGraphicsPath Hub = Ellipse(14, 14, 20, 20);
             C.G().SetClip(&Hub, CombineModeExclude);
             TGPSolidBrush Brush(0xC0103060);
             C.G().FillRectangle(&Brush, 2.5f, 2.5f, 40, 40);
         }},
        {"linear gradient with alpha",
         [](TCanvas& C) {
             TGPLinearGradientBrush Brush(TGPRectF{2, 2, 44, 44}, 0xFF102030, 0x80F0E0D0, 30, false);
             C.G().FillEllipse(&Brush, 3, 3, 42, 42);
         }},
        {"path gradient",
         [](TCanvas& C) {
             TGPGraphicsPath Area = Ellipse(6, 8, 36, 30);
             TGPPathGradientBrush Brush(&Area);
             Brush.SetCenterColor(0xFFFFFFFF);
             int Count = 1;
             const ARGB Surround = 0x40000000;
             Brush.SetSurroundColors(&Surround, &Count);
             C.G().FillEllipse(&Brush, 6, 8, 36, 30);
         }},
        {"wide miter stroke with a sharp corner",
         [](TCanvas& C) {
             TGPPen Pen(0xE0008040, 5);
             // The 5-pixel width makes the join at the middle point a long, sharp corner.
             const TGPPointF Points[] = {{6, 40}, {24, 30}, {42, 40}};
             C.G().DrawLines(&Pen, Points, 3);
         }},
        {"dotted arc",
         [](TCanvas& C) {
             TGPPen Pen(0xFF2040FF, 2);
             Pen.SetDashStyle(DashStyleDot);
             // A 270-degree sweep from 135 degrees leaves a quarter of the ellipse undrawn.
             C.G().DrawArc(&Pen, TGPRectF{5, 5, 38, 30}, 135, 270);
         }},
        {"aliased with pixel centres on integers",
         [](TCanvas& C) {
             C.G().SetSmoothingMode(SmoothingModeNone);
             TGPSolidBrush Brush(0x9000FF00);
             // The fractional corner makes the aliased fill snap to pixels, and a laid layer must
             // snap the same way.
             C.G().FillRectangle(&Brush, 10.4f, 3.6f, 20, 30);
             TGPPen Pen(0xFFFF00FF, 1);
             C.G().DrawLine(&Pen, 2, 44, 46, 8);
         }},
        {"DC clip and origin",
         [](TCanvas& C) {
             // The DC clip is set before the origin moves, so it stays at device (5, 5, 30, 40)
             // while the ellipse is shifted by (7, 3).
             gdi::IntersectClipRect(C.DC(), 5, 5, 30, 40);
             gdi::SetViewportOrgEx(C.DC(), 7, 3, nullptr);
             TGPSolidBrush Brush(0xB0A04000);
             C.G().FillEllipse(&Brush, 0, 0, 40, 40);
         }},
        {"rotated world",
         [](TCanvas& C) {
             C.G().TranslateTransform(24, 24);
             C.G().RotateTransform(20);
             TGPSolidBrush Brush(0xFF3050A0);
             C.G().FillRectangle(&Brush, -12, -6, 24, 12);
         }},
        {"pen with a gradient brush",
         [](TCanvas& C) {
             TGPLinearGradientBrush Fill(TGPRectF{0, 0, 48, 48}, 0xFFFF0000, 0x600000FF, 90, false);
             TGPPen Pen(&Fill, 3);
             C.G().DrawEllipse(&Pen, 6, 6, 36, 36);
         }},
    };
    return Cases;
}

TEST(GdipRasterCache, RepeatedDrawingsGiveTheDirectPixelsEveryTime) {
    for (const TCase& Case : Drawings()) {
        SCOPED_TRACE(Case.Name);
        // The cache belongs to the thread, so clearing it makes the first Paint the first sight of
        // every call in the drawing.
        TRasterCache& Cache = ThreadRasterCache();
        Cache.Clear();
        const TRasterCache::TStats Before = Cache.Stats();
        const std::vector<uint32_t> Direct = Paint(Case.Drawing);
        // A drawing that left the background untouched would pass the pixel checks trivially, so
        // it is rejected first.
        ASSERT_NE(FirstDifference(Direct, Background()), "") << "the drawing must show";
        // The second paint makes each call into a layer; the third lays the calls from those
        // layers.
        const std::vector<uint32_t> Made = Paint(Case.Drawing);
        const std::vector<uint32_t> Laid = Paint(Case.Drawing);
        EXPECT_EQ(FirstDifference(Made, Direct), "");
        EXPECT_EQ(FirstDifference(Laid, Direct), "");
        const TRasterCache::TStats After = Cache.Stats();
        // Only differences from Before are used, so whatever the stats held after Clear does not
        // matter. Each call must be drawn directly once, made once and used once across the three
        // paints.
        const unsigned long long Calls = After.Draws - Before.Draws;
        EXPECT_GT(Calls, 0u);
        EXPECT_EQ(After.Makes - Before.Makes, Calls);
        EXPECT_EQ(After.Uses - Before.Uses, Calls);
    }
}

TEST(GdipRasterCache, AChangedCallIsDrawnAfresh) {
    // One translucent ellipse fill, with each thing that decides its pixels as a knob.
    struct TKnobs {
        ARGB Color = 0x80FF2000;
        REAL Width = 37;
        SmoothingMode Smoothing = SmoothingModeHighQuality;
        PixelOffsetMode Offset = PixelOffsetModeDefault;
        int OriginX = 0;
        int ClipRight = 48;
        REAL GraphicsClipLeft = 0;
        REAL Angle = 0;
    };
    // Each drawing captures its own copy of the knobs, so Changed can be altered without touching
    // drawings already made.
    auto Drawing = [](const TKnobs& K) {
        return [K](TCanvas& C) {
            gdi::SetViewportOrgEx(C.DC(), K.OriginX, 0, nullptr);
            // The clip is given in logical coordinates after the origin moved. Subtracting OriginX
            // keeps it on device columns 0 to ClipRight, so the DC origin knob moves only the
            // drawing.
            gdi::IntersectClipRect(C.DC(), -K.OriginX, 0, K.ClipRight - K.OriginX, 48);
            C.G().SetSmoothingMode(K.Smoothing);
            C.G().SetPixelOffsetMode(K.Offset);
            C.G().SetClip(TGPRectF{K.GraphicsClipLeft, 0, 48, 48});
            C.G().RotateTransform(K.Angle);
            TGPSolidBrush Brush(K.Color);
            C.G().FillEllipse(&Brush, 4.3f, 5.7f, K.Width, 29);
        };
    };
    // Each change is as small as possible: the blue channel by one, the width by 0.01, the
    // rotation by one degree.
    const std::vector<std::pair<const char*, std::function<void(TKnobs&)>>> Changes = {
        {"colour", [](TKnobs& K) { K.Color = 0x80FF2001; }},
        {"geometry", [](TKnobs& K) { K.Width = 37.01f; }},
        {"smoothing", [](TKnobs& K) { K.Smoothing = SmoothingModeNone; }},
        {"pixel offset", [](TKnobs& K) { K.Offset = PixelOffsetModeHalf; }},
        {"DC origin", [](TKnobs& K) { K.OriginX = 1; }},
        {"DC clip", [](TKnobs& K) { K.ClipRight = 30; }},
        {"graphics clip", [](TKnobs& K) { K.GraphicsClipLeft = 9.5f; }},
        {"world transform", [](TKnobs& K) { K.Angle = 1; }},
    };
    for (const auto& [Name, Change] : Changes) {
        SCOPED_TRACE(Name);
        TRasterCache& Cache = ThreadRasterCache();
        Cache.Clear();
        // The first default paint draws directly; the second makes and keeps the layer, so an
        // entry exists before the changed call arrives.
        Paint(Drawing(TKnobs{}));
        Paint(Drawing(TKnobs{})); // now kept
        TKnobs Changed;
        Change(Changed);
        const TRasterCache::TStats Before = Cache.Stats();
        // A hit would raise Uses. Instead, the changed fill must be drawn directly, raising Draws
        // by exactly one.
        const std::vector<uint32_t> Served = Paint(Drawing(Changed));
        EXPECT_EQ(Cache.Stats().Uses, Before.Uses);
        EXPECT_EQ(Cache.Stats().Draws, Before.Draws + 1);
        // With the cache emptied, the changed drawing is painted from scratch, and the pixels
        // served beside the cached defaults must match it.
        Cache.Clear();
        EXPECT_EQ(FirstDifference(Served, Paint(Drawing(Changed))), "");
    }
}

TEST(GdipRasterCache, SourceCopyIsAlwaysDrawnDirectly) {
    TRasterCache& Cache = ThreadRasterCache();
    Cache.Clear();
    const TRasterCache::TStats Before = Cache.Stats();
    auto Drawing = [](TCanvas& C) {
        // The cache must leave SourceCopy calls alone: over three paints neither Draws nor Uses
        // moves, and each paint gives the same pixels.
        C.G().SetCompositingMode(CompositingModeSourceCopy);
        TGPSolidBrush Brush(0x40FF0000);
        C.G().FillEllipse(&Brush, 4, 4, 40, 40);
    };
    const std::vector<uint32_t> First = Paint(Drawing);
    EXPECT_EQ(FirstDifference(Paint(Drawing), First), "");
    EXPECT_EQ(FirstDifference(Paint(Drawing), First), "");
    EXPECT_EQ(Cache.Stats().Draws, Before.Draws);
    EXPECT_EQ(Cache.Stats().Uses, Before.Uses);
    // At (24, 24) the background has alpha 0x80, since (3 + 3) % 3 is 0. Copying writes the brush
    // premultiplied: red 0xFF * 0x40 / 255 = 0x40 with alpha 0x40, giving 0x40400000.
    EXPECT_EQ(First[size_t(24) * Size + 24], 0x40400000u); // replaced, not blended
}

TEST(GdipRasterCache, KeepsWithinItsLimitsAndDropsTheLeastRecent) {
    // Keys differ only in width, so each W is a separate entry.
    auto Key = [](int AWidth) {
        detail::TRasterKey K;
        K.Size = QSize(AWidth, 10);
        K.Shape.addRect(0, 0, 5, 5);
        return K;
    };
    // A layer of APixels opaque pixels in one run; at four bytes a pixel, 300 pixels are 1200
    // bytes.
    auto Layer = [](size_t APixels) {
        detail::TRasterLayer L;
        L.Pixels.assign(APixels, 0xFF000000);
        L.Runs.push_back({0, 0, int(APixels), true, 0});
        return L;
    };
    bool Fresh = false;

    // The count limit of three binds long before a byte limit of 1 MiB could.
    TRasterCache ByCount(3, size_t(1) << 20);
    // Five entries are found, so the two oldest, 1 and 2, are dropped.
    for (int W = 1; W <= 5; ++W)
        ByCount.Find(Key(W), detail::HashKey(Key(W)), Fresh);
    EXPECT_EQ(ByCount.Count(), 3u);
    ByCount.Find(Key(3), detail::HashKey(Key(3)), Fresh); // 3 becomes the most recent
    ByCount.Find(Key(6), detail::HashKey(Key(6)), Fresh); // drops 4, the least recent
    ByCount.Find(Key(3), detail::HashKey(Key(3)), Fresh);
    // Fresh tells whether Find had to make the entry: 3 was kept, while 4 must be made again.
    EXPECT_FALSE(Fresh);
    ByCount.Find(Key(4), detail::HashKey(Key(4)), Fresh);
    EXPECT_TRUE(Fresh);

    // Here only bytes bind. Six 1200-byte layers make 7200; a seventh would make 8400, above 8192.
    // So older entries give way and six stay.
    TRasterCache ByBytes(100, 8192);
    for (int W = 1; W <= 10; ++W) {
        TRasterCache::TEntry& Entry = ByBytes.Find(Key(W), detail::HashKey(Key(W)), Fresh);
        ByBytes.Keep(Entry, Layer(300)); // 1200 bytes of pixels each
        EXPECT_LE(ByBytes.Bytes(), 8192u);
        ASSERT_TRUE(Entry.Layer.has_value()); // the newest layer always stays
    }
    EXPECT_EQ(ByBytes.Count(), 6u);

    // More than a quarter of the limit: not kept, and that drawing stays direct.
    TRasterCache::TEntry& Big = ByBytes.Find(Key(20), detail::HashKey(Key(20)), Fresh);
    // 600 pixels are 2400 bytes, more than a quarter of 8192 (2048). Keep therefore refuses the
    // layer and marks the entry Direct, and the total stays within the limit.
    ByBytes.Keep(Big, Layer(600));
    EXPECT_FALSE(Big.Layer.has_value());
    EXPECT_TRUE(Big.Direct);
    EXPECT_LE(ByBytes.Bytes(), 8192u);
}

} // namespace
} // namespace gdip::test
