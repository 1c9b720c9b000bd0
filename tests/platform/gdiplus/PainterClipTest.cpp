// tests/platform/gdiplus/PainterClipTest.cpp
// A graphics on a DC may keep its clip on the surface's painter from one call to the next; these
// change what that clip should be between two fills (other users of the painter, the DC's clip,
// the graphics' own clip) and check the second fill lands where it must.
#include "GdipTestSupport.h"

#include <functional>
#include <vector>

namespace gdip::test {
namespace {

constexpr uint32_t RedPixel = 0xFFFF0000;
constexpr uint32_t BluePixel = 0xFF0000FF;
constexpr uint32_t GreenPixel = 0xFF00FF00;

TEST(GdipPainterClip, SecondFillFollowsWhateverChangedInBetween) {
    struct Case {
        const char* Name;
        std::function<void(TCanvas&)> Between;
        uint32_t Left, Middle, Right; // at x = 8, 24 and 48
    };
    const std::vector<Case> Cases = {
        {"nothing", [](TCanvas&) {}, BluePixel, BluePixel, White},
        {"gdi fills the whole DC",
         [](TCanvas& C) {
             const gdi::RECT All{0, 0, 64, 64};
             gdi::HBRUSH Green = gdi::CreateSolidBrush(0x0000FF00);
             ASSERT_NE(gdi::FillRect(C.DC(), &All, Green), 0);
             gdi::DeleteObject(Green);
         },
         BluePixel, BluePixel, GreenPixel},
        {"another graphics fills the whole DC",
         [](TCanvas& C) {
             TGPGraphics Other(C.DC());
             TGPSolidBrush Green(GreenPixel);
             ASSERT_EQ(Other.FillRectangle(&Green, 0, 0, 64, 64), Ok);
         },
         BluePixel, BluePixel, GreenPixel},
        {"the DC clip narrows",
         [](TCanvas& C) { ASSERT_NE(gdi::IntersectClipRect(C.DC(), 0, 0, 16, 64), 0); }, BluePixel, RedPixel,
         White},
        {"the graphics clip moves",
         [](TCanvas& C) {
             ASSERT_EQ(C.G().SetClip(TGPRectF{16, 0, 48, 64}), Ok);
         },
         RedPixel, BluePixel, BluePixel},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        TCanvas Canvas;
        ASSERT_NE(gdi::IntersectClipRect(Canvas.DC(), 0, 0, 56, 64), 0); // a DC clip from the start
        ASSERT_EQ(Canvas.G().SetClip(TGPRectF{0, 0, 32, 64}), Ok);
        TGPSolidBrush Red(RedPixel);
        ASSERT_EQ(Canvas.G().FillRectangle(&Red, 0, 0, 64, 64), Ok);
        C.Between(Canvas);
        TGPSolidBrush Blue(BluePixel);
        ASSERT_EQ(Canvas.G().FillRectangle(&Blue, 0, 0, 64, 64), Ok);
        EXPECT_EQ(Canvas.Pixel(8, 32), C.Left);
        EXPECT_EQ(Canvas.Pixel(24, 32), C.Middle);
        EXPECT_EQ(Canvas.Pixel(48, 32), C.Right);
    }
}

TEST(GdipPainterClip, GradientAreaNarrowsOnlyItsOwnCall) {
    TCanvas Canvas;
    TGPGraphicsPath Area;
    Area.AddEllipse(0, 0, 16, 16);
    TGPPathGradientBrush Gradient(&Area);
    Gradient.SetCenterColor(RedPixel);
    ASSERT_EQ(Canvas.G().FillRectangle(&Gradient, 0, 0, 64, 64), Ok);
    TGPSolidBrush Blue(BluePixel);
    ASSERT_EQ(Canvas.G().FillRectangle(&Blue, 0, 0, 64, 64), Ok);
    EXPECT_EQ(Canvas.Pixel(48, 48), BluePixel);
    EXPECT_EQ(Canvas.Pixel(8, 8), BluePixel);
}

// A ring drawn through a small DC clip paints inside the clip exactly what it paints unclipped: a
// clip lying in the ring's hole may skip the outline, but one that reaches the ring's smoothed inner
// edge must not. Small squares walk from the centre out across the ring under each pen and transform.
TEST(GdipPainterClip, ARingUnderASmallClipPaintsWhatItPaintsUnclipped) {
    struct Case {
        const char* Name;
        REAL Width;
        PenAlignment Alignment;
        std::function<void(TGPGraphics&)> Transform;
    };
    const std::vector<Case> Cases = {
        {"thin", 1, PenAlignmentCenter, [](TGPGraphics&) {}},
        {"thick", 6, PenAlignmentCenter, [](TGPGraphics&) {}},
        {"thinnest", 0, PenAlignmentCenter, [](TGPGraphics&) {}},
        {"inset", 6, PenAlignmentInset, [](TGPGraphics&) {}},
        {"scaled", 2, PenAlignmentCenter, [](TGPGraphics& G) { G.ScaleTransform(1.5f, 0.75f); }},
        {"turned", 3, PenAlignmentCenter,
         [](TGPGraphics& G) {
             G.TranslateTransform(32, 32), G.RotateTransform(30), G.TranslateTransform(-32, -32);
         }},
    };
    auto DrawRing = [](TCanvas& C, const Case& K) {
        K.Transform(C.G());
        TGPPen Pen(0xFF000000, K.Width);
        Pen.SetAlignment(K.Alignment);
        ASSERT_EQ(C.G().DrawEllipse(&Pen, 8.0f, 12.0f, 48.0f, 40.0f), Ok);
    };
    for (const Case& K : Cases) {
        SCOPED_TRACE(K.Name);
        TCanvas Whole;
        DrawRing(Whole, K);
        int Empty = 0;
        for (int Step = 0; Step <= 28; ++Step) {
            SCOPED_TRACE(testing::Message() << "square at " << 30 + Step);
            const int X = 30 + Step, Y = 30 + Step / 2;
            TCanvas Part;
            ASSERT_NE(gdi::IntersectClipRect(Part.DC(), X, Y, X + 4, Y + 4), 0);
            DrawRing(Part, K);
            bool Ink = false;
            for (int PY = 0; PY < 64; ++PY)
                for (int PX = 0; PX < 64; ++PX) {
                    const bool Inside = PX >= X && PX < X + 4 && PY >= Y && PY < Y + 4;
                    const uint32_t Expected = Inside ? Whole.Pixel(PX, PY) : White;
                    ASSERT_EQ(Part.Pixel(PX, PY), Expected) << "at " << PX << ", " << PY;
                    Ink = Ink || (Inside && Expected != White);
                }
            Empty += Ink ? 0 : 1;
        }
        EXPECT_GT(Empty, 0) << "some squares lie in the hole";
        EXPECT_LT(Empty, 29) << "some squares meet the ring";
    }
}

// A ring inside a clip ellipse paints exactly what the clip lets through, from rings on the clip's
// edge to rings well inside it, under each pen and transform: a clip that can change no pixel may be
// left out, one that can must not be. The reference clip adds a far-away square, which makes it no
// plain ellipse and so always applied.
TEST(GdipPainterClip, ARingInsideAClipEllipsePaintsWhatTheClipLetsThrough) {
    struct Case {
        const char* Name;
        REAL Width;
        std::function<void(TGPGraphics&)> Transform;
    };
    const std::vector<Case> Cases = {
        {"thin", 1, [](TGPGraphics&) {}},
        {"thick", 5, [](TGPGraphics&) {}},
        {"thinnest", 0, [](TGPGraphics&) {}},
        {"scaled", 1, [](TGPGraphics& G) { G.ScaleTransform(1.1f, 0.9f); }},
        {"turned", 2,
         [](TGPGraphics& G) {
             G.TranslateTransform(32, 32), G.RotateTransform(20), G.TranslateTransform(-32, -32);
         }},
    };
    auto Draw = [](TCanvas& C, const Case& K, REAL AInset, bool APlainEllipse) {
        TGPGraphicsPath Clip;
        Clip.AddEllipse(3.5f, 3.5f, 57.0f, 57.0f);
        if (!APlainEllipse)
            Clip.AddRectangle(TGPRectF{1000, 1000, 1, 1});
        ASSERT_EQ(C.G().SetClip(&Clip, CombineModeReplace), Ok);
        C.G().SetSmoothingMode(SmoothingModeAntiAlias);
        K.Transform(C.G());
        TGPPen Pen(0xC0000000, K.Width);
        // Taller than it is wide, as a shadow ring below a dial is.
        ASSERT_EQ(C.G().DrawEllipse(&Pen, 3.5f + AInset, 3.5f + AInset, 57 - 2 * AInset, 60 - 2 * AInset),
                  Ok);
    };
    for (const Case& K : Cases)
        for (REAL Inset = 0; Inset <= 9; Inset += 0.75f) {
            SCOPED_TRACE(testing::Message() << K.Name << ", inset " << Inset);
            TCanvas Plain, Reference;
            Draw(Plain, K, Inset, true);
            Draw(Reference, K, Inset, false);
            for (int Y = 0; Y < 64; ++Y)
                for (int X = 0; X < 64; ++X)
                    ASSERT_EQ(Plain.Pixel(X, Y), Reference.Pixel(X, Y)) << "at " << X << ", " << Y;
        }
}

} // namespace
} // namespace gdip::test
