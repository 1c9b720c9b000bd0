// tests/orvanta/ovGPButtonShapesTest.cpp
// The vector button's shape styles: which of fill, frame and background shows at the edges of
// each style, the outlines recorded for the sizes that matter, and segments that join.
#include "orvanta/ovGPControls.h"

#include "platform/gdiplus/GdiPlus.h"
#include "support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace orvanta {
namespace {

using gdip::TGPCall;
using gdip::TGPCallRecorder;
using gdip::TGPOp;
using testsupport::Opaque;
using testsupport::TPixels;

constexpr gdip::ARGB OpaqueBlack = 0xFF000000;
constexpr gdip::ARGB Blue = 0xFF0000FF;

// A clBtnFace surface the shape is painted on as the button paints it: fill, then frame.
struct TShapeSurface {
    TPixels Pixels;
    TShapeSurface(int AWidth, int AHeight) : Pixels(AWidth, AHeight, Opaque(vcl::clBtnFace)) {}

    void Paint(const TovGPButtonShapeParams& AParams, gdip::ARGB AFill, float AOffsetX = 0) {
        gdip::TGPGraphics G(Pixels.DC());
        G.SetSmoothingMode(gdip::SmoothingModeHighQuality);
        G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
        // Each control paints only inside itself.
        G.TranslateTransform(AOffsetX, 0);
        G.SetClip(gdip::TGPRectF{0, 0, float(AParams.Width), float(AParams.Height)});
        const TovGPButtonShape Shape(AParams);
        gdip::TGPSolidBrush Brush(AFill);
        Shape.Fill(&G, &Brush);
        Shape.DrawFrame(&G);
    }

    // k: the black frame, f: the blue fill, g: the face colour, ?: anything between.
    char Class(int X, int Y) {
        const uint32_t P = Pixels.At(X, Y), Face = Opaque(vcl::clBtnFace);
        const int R = int(P >> 16 & 0xFF), G = int(P >> 8 & 0xFF), B = int(P & 0xFF);
        if (R <= 60 && G <= 60 && B <= 60)
            return 'k';
        if (R <= 60 && G <= 60 && B >= 195)
            return 'f';
        auto Near = [](int A, int E) { return std::abs(A - E) <= 15; };
        if (Near(R, int(Face >> 16 & 0xFF)) && Near(G, int(Face >> 8 & 0xFF)) && Near(B, int(Face & 0xFF)))
            return 'g';
        return '?';
    }
};

TovGPButtonShapeParams Params(TovGPButtonShapeStyle AStyle, int AWidth, int AHeight, int AFrameWidth,
                              int ARadius, gdip::ARGB AFrameColor, uint8_t AFrameAlpha, int ALineSize = 0) {
    TovGPButtonShapeParams P;
    P.Style = AStyle;
    P.Width = AWidth;
    P.Height = AHeight;
    P.FrameWidth = AFrameWidth;
    P.CornerRadius = ARadius;
    P.FrameColor = AFrameColor;
    P.FrameAlpha = AFrameAlpha;
    P.LineSize = ALineSize;
    return P;
}

// ---------------------------------------------------------------------------------------------

// Left (0,12), right (W-1,12), top (W/2,0), bottom (W/2,23) and the top-left corner of a 40 x 24
// button (the square style 24 x 24) with an opaque black frame of 2, radius 6 and a blue fill.
TEST(GPButtonShapes, EdgesShowFrameFillOrBackgroundPerStyle) {
    struct {
        std::vector<int> Styles;
        const char* Edges; // L R T B TL
    } const Rows[] = {
        {{0, 5, 6, 7, 31, 34}, "kkkkk"},
        {{1, 2, 3, 4, 14, 15, 30}, "kkkkg"},
        {{8, 9}, "kfkkg"},
        {{10, 11}, "fkkkk"},
        {{12}, "kkkfg"},
        {{13}, "kkfkk"},
        {{16}, "kfffk"},
        {{17}, "fkfff"},
        {{18}, "ffkfk"},
        {{19}, "fffkf"},
        {{20}, "kffff"},
        {{21}, "fkfff"},
        {{22}, "ffkff"},
        {{23}, "fffkf"},
        {{24}, "kkffk"},
        {{25}, "ffkkk"},
        {{26}, "kfffg"},
        {{27}, "ffkfg"},
        {{28}, "fkffg"},
        {{29}, "fffkg"},
        {{32}, "ggkkg"},
        {{33}, "ggkkk"},
    };
    for (const auto& Row : Rows)
        for (const int Style : Row.Styles) {
            SCOPED_TRACE(testing::Message() << "style " << Style);
            const int W = Style == ovgpRounded ? 24 : 40, H = 24;
            TShapeSurface S(W, H);
            S.Paint(Params(TovGPButtonShapeStyle(Style), W, H, 2, 6, OpaqueBlack, 255), Blue);
            const std::string Edges = {S.Class(0, 12), S.Class(W - 1, 12), S.Class(W / 2, 0),
                                       S.Class(W / 2, 23), S.Class(0, 0)};
            EXPECT_EQ(Edges, Row.Edges);
        }
}

// The rounded rectangle's outlines: the lower arcs one pixel larger, the fill pulled in from a
// translucent frame with a diameter smaller by the frame width but never below one pixel.
TEST(GPButtonShapes, RoundedOutlinesRecordTheirRectanglesAndDiameters) {
    struct {
        TovGPButtonShapeStyle Style;
        int Radius, FrameWidth;
        uint8_t FrameAlpha;
        gdip::TGPRectF Fill;
        float Upper, Lower; // fill diameters
    } const Cases[] = {
        {ovgpRoundedRect, 10, 1, 255, {0.5f, 0.5f, 99, 34}, 20, 21},
        {ovgpRoundedRect, 10, 2, 128, {2, 2, 96, 31}, 18, 19},
        {ovgpRoundedRect, 1, 4, 128, {4, 4, 92, 27}, 1, 2},
        // The segmented left piece has no rule of its own for the small radius.
        {ovgpSegmentedLeft, 1, 4, 128, {4, 4, 94, 27}, 1, 1},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " radius " << C.Radius << " frame "
                                        << C.FrameWidth << " alpha " << int(C.FrameAlpha));
        TShapeSurface S(100, 35);
        TGPCallRecorder Recorder;
        S.Paint(
            Params(C.Style, 100, 35, C.FrameWidth, C.Radius, gdip::ARGB(C.FrameAlpha) << 24, C.FrameAlpha),
            Blue);
        const auto Fills = Recorder.Find(TGPOp::FillPath);
        ASSERT_EQ(Fills.size(), 1u) << Recorder.Dump();
        const auto& Pieces = Fills[0]->Path->Figures.at(0).Pieces;
        std::vector<std::vector<float>> Arcs;
        for (const auto& P : Pieces)
            if (P.Kind == gdip::TGPPathPieceKind::Arc)
                Arcs.push_back(P.Args);
        if (C.Style == ovgpRoundedRect) {
            ASSERT_EQ(Arcs.size(), 4u);
            const float R = C.Fill.X + C.Fill.Width, B = C.Fill.Y + C.Fill.Height;
            EXPECT_EQ(Arcs[0], (std::vector<float>{C.Fill.X, C.Fill.Y, C.Upper, C.Upper, 180, 90}));
            EXPECT_EQ(Arcs[1], (std::vector<float>{R - C.Upper, C.Fill.Y, C.Upper, C.Upper, 270, 90}));
            EXPECT_EQ(Arcs[2], (std::vector<float>{R - C.Lower, B - C.Lower, C.Lower, C.Lower, 0, 90}));
            EXPECT_EQ(Arcs[3], (std::vector<float>{C.Fill.X, B - C.Lower, C.Lower, C.Lower, 90, 90}));
            // The frame keeps the full diameter over the frame's centre line.
            const auto Frames = Recorder.Find(TGPOp::DrawPath);
            ASSERT_EQ(Frames.size(), 1u);
            const auto& FrameArc = Frames[0]->Path->Figures.at(0).Pieces.at(0).Args;
            const float Half = float(C.FrameWidth) / 2;
            EXPECT_EQ(FrameArc,
                      (std::vector<float>{Half, Half, float(2 * C.Radius), float(2 * C.Radius), 180, 90}));
        } else {
            ASSERT_EQ(Arcs.size(), 2u);
            EXPECT_EQ(Arcs[1], (std::vector<float>{C.Fill.X, C.Fill.Y, C.Upper, C.Upper, 180, 90}));
            EXPECT_EQ(Arcs[0][2], C.Lower);
        }
    }
}

TEST(GPButtonShapes, LineSizeCentresTheLine) {
    struct {
        TovGPButtonShapeStyle Style;
        int LineSize;
        std::vector<float> Line;
    } const Cases[] = {
        {ovgpLeftLine, 10, {1, 12, 1, 22}},           {ovgpLeftLine, 0, {1, 0, 1, 35}},
        {ovgpLeftLineMargins, 0, {1, 2, 1, 33}},      {ovgpBottomLineMargins, 0, {2, 34, 98, 34}},
        {ovgpRightLineMargins, 11, {99, 12, 99, 23}},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style << " line " << C.LineSize);
        TShapeSurface S(100, 35);
        TGPCallRecorder Recorder;
        S.Paint(Params(C.Style, 100, 35, 2, 6, OpaqueBlack, 255, C.LineSize), Blue);
        const auto Lines = Recorder.Find(TGPOp::DrawLine);
        ASSERT_EQ(Lines.size(), 1u) << Recorder.Dump();
        EXPECT_EQ(Lines[0]->Args, C.Line);
    }
    // The rounded-line bar: inside the edge, from the radius to the far radius.
    TShapeSurface S(100, 35);
    TGPCallRecorder Recorder;
    S.Paint(Params(ovgpBottomRoundedLine, 100, 35, 3, 6, OpaqueBlack, 255), Blue);
    const auto Fills = Recorder.Find(TGPOp::FillPath);
    ASSERT_EQ(Fills.size(), 2u) << Recorder.Dump();
    EXPECT_EQ(Fills[1]->Brush->Color, OpaqueBlack);
    gdip::TGPGraphicsPath Bar;
    AddGPRoundRectPath(&Bar, {6, 32, 88, 3}, 0);
    EXPECT_EQ(Fills[1]->Path->Figures.at(0).Pieces.at(0).Args, Bar.GetData().Figures.at(0).Pieces.at(0).Args);
}

// Two segments side by side show one joint line of the frame width: each paints its half.
TEST(GPButtonShapes, SegmentsShareOneJointLine) {
    TShapeSurface S(80, 24);
    S.Paint(Params(ovgpSegmentedLeft, 40, 24, 2, 6, OpaqueBlack, 255), Blue);
    S.Paint(Params(ovgpSegmentedRight, 40, 24, 2, 6, OpaqueBlack, 255), Blue, 40);
    EXPECT_EQ(std::string({S.Class(37, 12), S.Class(38, 12), S.Class(39, 12), S.Class(40, 12),
                           S.Class(41, 12), S.Class(42, 12)}),
              "ffkkff");
}

// With a translucent frame the bottom-rounded segment's frame is the top-rounded one's upside
// down: both round over the frame's own width.
TEST(GPButtonShapes, TranslucentBottomRoundedFrameMirrorsTheTopRounded) {
    constexpr int W = 40, H = 24;
    const gdip::ARGB HalfBlack = 0x80000000;
    TShapeSurface Top(W, H), Bottom(W, H);
    Top.Paint(Params(ovgpSegmentedTopRounded, W, H, 2, 6, HalfBlack, 128), 0);
    Bottom.Paint(Params(ovgpSegmentedBottomRounded, W, H, 2, 6, HalfBlack, 128), 0);
    int Worst = 0;
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            const uint32_t A = Top.Pixels.At(X, H - 1 - Y), B = Bottom.Pixels.At(X, Y);
            for (int Shift = 0; Shift < 24; Shift += 8)
                Worst = std::max(Worst, std::abs(int(A >> Shift & 0xFF) - int(B >> Shift & 0xFF)));
        }
    EXPECT_LE(Worst, 1);
    EXPECT_NE(Top.Pixels.At(W / 2, 1), Opaque(vcl::clBtnFace)) << "the frame is drawn at all";
}

// The light effect stays inside outlines that are not rectangles.
TEST(GPButtonShapes, LightIsClippedToPathsAndEllipses) {
    struct {
        TovGPButtonShapeStyle Style;
        bool Clipped;
    } const Cases[] = {{ovgpRect, false},   {ovgpTopLine, false}, {ovgpRoundedLeftRight, true},
                       {ovgpEllipse, true}, {ovgpTabTop, true},   {ovgpLeftRoundedLine, true}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "style " << C.Style);
        TShapeSurface S(40, 24);
        gdip::TGPGraphics G(S.Pixels.DC());
        const TovGPButtonShape Shape(Params(C.Style, 40, 24, 2, 6, OpaqueBlack, 255));
        EXPECT_EQ(Shape.ClipToFill(&G), C.Clipped);
        gdip::TGPSolidBrush White(0xFFFFFFFF);
        G.FillRectangle(&White, 0, 0, 40, 24);
        EXPECT_EQ(S.Pixels.At(0, 0) == Opaque(vcl::clBtnFace), C.Clipped);
        EXPECT_EQ(S.Pixels.At(20, 12), 0xFFFFFFFFu);
        G.ResetClip();
        G.FillRectangle(&White, 0, 0, 40, 24);
        EXPECT_EQ(S.Pixels.At(0, 0), 0xFFFFFFFFu) << "ResetClip lifts the light's clip";
    }
}

} // namespace
} // namespace orvanta
