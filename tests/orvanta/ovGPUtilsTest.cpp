// tests/orvanta/ovGPUtilsTest.cpp
// The vector drawing helpers and the vector text routines, checked in the call log and in pixels.
#include "orvanta/ovGPUtils.h"
#include "orvanta/ovGPControls.h"

#include "platform/base/SysColors.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdiplus/GdiPlus.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageLists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace orvanta {
namespace {

using gdip::TGPCall;
using gdip::TGPCallRecorder;
using gdip::TGPOp;

// A white 32-bit bitmap with a graphics on its canvas's DC.
class TSurface {
public:
    // Uses 32-bit pixels so that Rgb can read each scan-line entry as one uint32_t. The white fill
    // gives every untouched pixel red level 255, so Ink reads 0 where nothing was drawn.
    explicit TSurface(int AWidth = 64, int AHeight = 64) : FBitmap(std::make_unique<vcl::TBitmap>()) {
        FBitmap->SetPixelFormat(vcl::pf32bit);
        FBitmap->SetSize(AWidth, AHeight);
        Canvas()->GetBrush()->SetColor(vcl::clWhite);
        Canvas()->FillRect(vcl::Rect(0, 0, AWidth, AHeight));
    }

    vcl::TCanvas* Canvas() { return FBitmap->GetCanvas(); }
    vcl::TBitmap* Bitmap() { return FBitmap.get(); }

    // Builds the graphics lazily on the first call, over the canvas's DC, and reuses it on later
    // calls. Every drawing a test makes through G() therefore shares one graphics and its
    // high-quality smoothing mode.
    gdip::TGPGraphics& G() {
        if (!FGraphics) {
            FGraphics = std::make_unique<gdip::TGPGraphics>(Canvas()->GetHandle());
            FGraphics->SetSmoothingMode(gdip::SmoothingModeHighQuality);
        }
        return *FGraphics;
    }

    // 0xRRGGBB of an opaque pixel.
    uint32_t Rgb(int X, int Y) {
        // Flushes the GDI batch so that drawing still queued reaches the bitmap's memory before it
        // is read. The mask drops the top byte, the alpha of a 32-bit pixel, which leaves
        // 0xRRGGBB.
        gdi::GdiFlush();
        return static_cast<const uint32_t*>(FBitmap->ScanLine(Y))[X] & 0xFFFFFF;
    }
    // Bits 16 to 23 hold the red channel, which is 255 on the white background. Black or grey
    // drawing lowers it, so it serves as a measure of darkness. A pure red pixel still reads 255.
    int RedLevel(int X, int Y) { return int((Rgb(X, Y) >> 16) & 0xFF); }
    // Darkness added up over a rectangle, in red levels.
    long Ink(int ALeft, int ATop, int ARight, int ABottom) {
        // Sums 255 minus the red level over the half-open area [ALeft, ARight) x [ATop, ABottom).
        // An untouched area gives 0, and a 3 x 2 block of black pixels gives 6 * 255 = 1530.
        long Sum = 0;
        for (int Y = ATop; Y < ABottom; ++Y)
            for (int X = ALeft; X < ARight; ++X)
                Sum += 255 - RedLevel(X, Y);
        return Sum;
    }

private:
    std::unique_ptr<vcl::TBitmap> FBitmap;
    // Declared after FBitmap, so it is destroyed first, before the bitmap whose canvas DC it draws
    // on.
    std::unique_ptr<gdip::TGPGraphics> FGraphics;
};

// Adds a non-fatal failure that carries the whole call log when the op was not recorded exactly
// once. It still returns a call: the first one, or an empty static TGPCall when there is none, so
// the caller's ASSERTs on Pen or Brush stop the test instead of it reading a null.
const TGPCall& Only(const TGPCallRecorder& ARecorder, TGPOp AOp) {
    const auto Calls = ARecorder.Find(AOp);
    if (Calls.size() != 1)
        ADD_FAILURE() << "expected one " << gdip::GetOpName(AOp) << ", log:\n" << ARecorder.Dump();
    static const TGPCall None;
    return Calls.empty() ? None : *Calls.front();
}

// ---------------------------------------------------------------------------------------------

TEST(GPColors, ConvertTColorAndAlphaToARGB) {
    const uint32_t Face = uint32_t(win::GetSysColor(win::COLOR_BTNFACE));
    // GetSysColor returns 0x00BBGGRR. Swapping the red and blue bytes and adding full alpha gives
    // the ARGB layout, just as the literal case 0x00D56A00 becomes 0xFF006AD5.
    const gdip::ARGB FaceARGB = 0xFF000000u | ((Face & 0xFF) << 16) | (Face & 0xFF00) | ((Face >> 16) & 0xFF);
    struct {
        vcl::TColor Color;
        uint8_t Alpha;
        gdip::ARGB Expected;
    } const Cases[] = {
        {vcl::clNone, 255, 0},           {vcl::clRed, 128, 0x80FF0000}, {0x00D56A00, 255, 0xFF006AD5},
        {vcl::clBtnFace, 255, FaceARGB}, {vcl::clWhite, 0, 0x00FFFFFF},
    };
    // clNone maps to 0 even at alpha 255. Alpha 128 goes into the top byte (0x80FF0000). clBtnFace
    // resolves through the system colour, and alpha 0 keeps the RGB bytes with a zero alpha.
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << std::hex << C.Color << " alpha " << int(C.Alpha));
        EXPECT_EQ(ColorToGPColor(C.Color, C.Alpha), C.Expected);
    }
}

TEST(GPRects, ConvertAndInflate) {
    // Turns left/top/right/bottom into X/Y/Width/Height: (3, 4, 13, 24) gives width 10 and height
    // 20. Inflating by (-1.5, 2) then moves X to 4.5 and Width to 10 - 3 = 7, and moves Y to 2 and
    // Height to 20 + 4 = 24.
    gdip::TGPRectF RF = RectToGPRectF(vcl::Rect(3, 4, 13, 24));
    EXPECT_EQ(RF, (gdip::TGPRectF{3, 4, 10, 20}));
    InflateGPRectF(RF, -1.5f, 2);
    EXPECT_EQ(RF, (gdip::TGPRectF{4.5f, 2, 7, 24}));
}

// Arc diameters of a rounded rectangle: the lower corners are one pixel larger.
TEST(GPRoundRect, IsOneClosedFigureOfFourArcs) {
    struct {
        gdip::TGPRectF Rect;
        int Radius;
        float Upper, Lower;
    } const Cases[] = {
        {{0, 0, 40, 20}, 0, 19.5f, 20.5f},  // a capsule
        {{0.5f, 0.5f, 99, 34}, 10, 20, 21}, // a normal rounded rectangle
        {{0, 0, 40, 16}, 8, 16, 16},        // corners meet: no growth below
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "radius " << C.Radius);
        gdip::TGPGraphicsPath Path;
        AddGPRoundRectPath(&Path, C.Rect, C.Radius);
        const auto& Figures = Path.GetData().Figures;
        ASSERT_EQ(Figures.size(), 1u);
        EXPECT_TRUE(Figures[0].Closed);
        ASSERT_EQ(Figures[0].Pieces.size(), 4u);
        // The arcs run clockwise from the top-left corner (180°) through the top-right (270°), the
        // bottom-right (0°) and the bottom-left (90°), each sweeping 90°.
        const float Starts[] = {180, 270, 0, 90};
        const float Diameters[] = {C.Upper, C.Upper, C.Lower, C.Lower};
        // Right-hand arcs start one diameter in from the right edge, and lower arcs start one
        // lower diameter up from the bottom. In the second case R = 99.5 and B = 34.5, so the
        // top-right arc starts at (79.5, 0.5) and the bottom-right arc at (78.5, 13.5).
        const float R = C.Rect.X + C.Rect.Width, B = C.Rect.Y + C.Rect.Height;
        const float Xs[] = {C.Rect.X, R - C.Upper, R - C.Lower, C.Rect.X};
        const float Ys[] = {C.Rect.Y, C.Rect.Y, B - C.Lower, B - C.Lower};
        for (int I = 0; I < 4; ++I) {
            const auto& Piece = Figures[0].Pieces[size_t(I)];
            ASSERT_EQ(Piece.Kind, gdip::TGPPathPieceKind::Arc);
            EXPECT_EQ(Piece.Args,
                      (std::vector<float>{Xs[I], Ys[I], Diameters[I], Diameters[I], Starts[I], 90}))
                << "corner " << I;
        }
    }
}

TEST(GPRoundRect, BarTakesTheThicknessWhereItDoesNotGrow) {
    TSurface S;
    TGPCallRecorder Recorder;
    // The expected shape is a radius-0 rounded rectangle 40 wide and 6 high at (10, 20). Only its
    // two right-hand arcs, pieces 1 and 2, are compared.
    FillGPRoundRectColor(&S.G(), 0xFF0000FF, 6, 10, 20, 50, 20);
    const TGPCall& Fill = Only(Recorder, TGPOp::FillPath);
    ASSERT_TRUE(Fill.Path && Fill.Brush);
    EXPECT_EQ(Fill.Brush->Color, 0xFF0000FFu);
    gdip::TGPGraphicsPath Expected;
    AddGPRoundRectPath(&Expected, {10, 20, 40, 6}, 0);
    EXPECT_EQ(Fill.Path->Figures[0].Pieces[1].Args, Expected.GetData().Figures[0].Pieces[1].Args);
    EXPECT_EQ(Fill.Path->Figures[0].Pieces[2].Args, Expected.GetData().Figures[0].Pieces[2].Args);
    // Row 23 lies midway down the 6-pixel bar that spans rows 20 to 26. Opaque ARGB blue reads
    // 0x0000FF there.
    EXPECT_EQ(S.Rgb(30, 23), 0x0000FFu);
}

TEST(GPChevrons, PenWidthIsTheTruncatedScaledThickness) {
    struct {
        uint8_t Thickness;
        double Scale;
        float Width;
    } const Cases[] = {{0, 1.5, 1}, {0, 2.5, 2}, {2, 1.5, 3}, {3, 1.25, 3}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << int(C.Thickness) << " x " << C.Scale);
        TSurface S;
        TGPCallRecorder Recorder;
        DrawGPDownArrow(&S.G(), {8, 8, 16, 16}, 0xFF000000, C.Scale, C.Thickness);
        DrawGPRightArrow(&S.G(), {8, 8, 16, 16}, 0xFF000000, C.Scale, C.Thickness);
        // The down chevron is recorded as DrawLines and the right chevron as DrawPath, so Only
        // finds each of them once in the shared log.
        const TGPCall& Down = Only(Recorder, TGPOp::DrawLines);
        ASSERT_TRUE(Down.Pen);
        EXPECT_EQ(Down.Pen->Width, C.Width);
        // Inside the 16 x 16 rect at (8, 8), the points are the left edge at mid-height, the
        // bottom centre and the right edge at mid-height: a V.
        EXPECT_EQ(Down.Args, (std::vector<float>{8, 16, 16, 24, 24, 16}));
        const TGPCall& Right = Only(Recorder, TGPOp::DrawPath);
        ASSERT_TRUE(Right.Pen);
        EXPECT_EQ(Right.Pen->Width, C.Width);
    }
}

// The shadow is painted by a wide gradient pen, only where the taller brush ellipse reaches.
TEST(GPEllipseShadow, FadesOutwardsOutsideTheEllipseOnly) {
    TSurface S;
    DrawGPEllipseShadow(&S.G(), 4, 255, 20, 20, 20, 20);
    // Column 30 is the middle of the 20..40 square. The ellipse's lower edge is at 40, so row 41
    // sits nearer to the ellipse than row 44 and must be darker.
    EXPECT_EQ(S.Rgb(30, 17), 0xFFFFFFu); // above the brush ellipse
    EXPECT_EQ(S.Rgb(30, 30), 0xFFFFFFu); // inside the shadowed ellipse
    EXPECT_EQ(S.Rgb(30, 47), 0xFFFFFFu); // below the brush ellipse
    EXPECT_LT(S.RedLevel(30, 41), S.RedLevel(30, 44));
    EXPECT_LT(S.RedLevel(30, 44), 255);
}

TEST(GPFocusRect, DotsCoverHalfTheEdgeAndThickenAtScaleTwo) {
    TSurface Dotted, Solid;
    TGPCallRecorder Recorder;
    DrawGPFocusRect(&Dotted.G(), {0, 0, 40, 10}, 0xFF000000, 1);
    const TGPCall& Rect = Only(Recorder, TGPOp::DrawRectangle);
    ASSERT_TRUE(Rect.Pen);
    EXPECT_EQ(Rect.Pen->DashStyle, gdip::DashStyleDot);
    EXPECT_EQ(Rect.Pen->Width, 1);
    // The pen runs one pixel inside the given rect: {0, 0, 40, 10} becomes (1, 1, 38, 8).
    EXPECT_EQ(Rect.Args, (std::vector<float>{1, 1, 38, 8}));

    // A solid pen draws the same rectangle on a second surface as a reference. The strip from x 4
    // to 36 and y 0 to 3 holds only the top edge, with no corners, so the dotted ink should be
    // about half the solid ink.
    gdip::TGPPen Pen(0xFF000000, 1);
    Solid.G().DrawRectangle(&Pen, 1, 1, 38, 8);
    const double Ratio = double(Dotted.Ink(4, 0, 36, 3)) / double(Solid.Ink(4, 0, 36, 3));
    EXPECT_NEAR(Ratio, 0.5, 0.05);

    // Clears the log so that Only sees just the scale-2 call. It draws again on the same surface
    // because only the log is checked.
    Recorder.Clear();
    DrawGPFocusRect(&Dotted.G(), {0, 0, 40, 10}, 0xFF000000, 2);
    EXPECT_EQ(Only(Recorder, TGPOp::DrawRectangle).Pen->Width, 2);
}

TEST(GPLightSpots, RippleGrowsAndFadesOverTenSteps) {
    const gdip::TGPRectF Button{0, 0, 80, 30};
    struct {
        int Step;
        float Width;
        int Alpha;
    } const Cases[] = {{0, 40, 70}, {5, 60, 35}, {10, 80, 0}, {11, -1, -1}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << "step " << C.Step);
        TSurface S(100, 60);
        gdip::TGPGraphics& G = S.G();
        TGPCallRecorder Recorder;
        DrawGPRipple(&G, Button, 50, 30, uint8_t(C.Step));
        if (C.Width < 0) {
            EXPECT_TRUE(Recorder.Calls().empty()) << Recorder.Dump();
            continue;
        }
        const TGPCall& Fill = Only(Recorder, TGPOp::FillPath);
        ASSERT_TRUE(Fill.Brush && Fill.Path);
        EXPECT_EQ(Fill.Brush->Type, gdip::BrushTypePathGradient);
        EXPECT_EQ(Fill.Brush->Color, (gdip::ARGB(C.Alpha) << 24) | 0xFFFFFF);
        // The surround is fully transparent white, so the spot fades from its centre alpha to
        // nothing at its rim.
        EXPECT_EQ(Fill.Brush->SurroundColors, (std::vector<gdip::ARGB>{0x00FFFFFF}));
        EXPECT_EQ(Fill.Brush->CenterPoint, (gdip::TGPPointF{50, 30}));
        // A circle of the spot's width, centred on the press.
        EXPECT_EQ(Fill.Path->Figures[0].Pieces[0].Args,
                  (std::vector<float>{50 - C.Width / 2, 30 - C.Width / 2, C.Width, C.Width}));
    }
}

TEST(GPLightSpots, HoverSpotFollowsTheMouseAtAlpha50) {
    TSurface S(100, 60);
    TGPCallRecorder Recorder;
    // 70 is the mouse x. The 40-wide circle at (50, 0) is centred at x 70 and at y 20, the rect's
    // vertical middle (10 + 20 / 2). The brush alpha is 0x32, which is 50.
    FillGPLightSpotAt(&S.G(), {10, 10, 40, 20}, 70);
    const TGPCall& Fill = Only(Recorder, TGPOp::FillPath);
    ASSERT_TRUE(Fill.Brush && Fill.Path);
    EXPECT_EQ(Fill.Brush->Color, 0x32FFFFFFu);
    EXPECT_EQ(Fill.Path->Figures[0].Pieces[0].Args, (std::vector<float>{50, 0, 40, 40}));
}

// ---------------------------------------------------------------------------------------------
// Text

class GPText : public testing::Test {
protected:
    void SetUp() override {
        S.Canvas()->GetFont()->SetName("Arial");
        // A negative height sets the character height, 14 pixels, in the GDI convention. The font
        // colour becomes the text brush's colour.
        S.Canvas()->GetFont()->SetHeight(-14);
        S.Canvas()->GetFont()->SetColor(vcl::clBlack);
    }
    TSurface S{120, 60};
};

TEST_F(GPText, FlagsMapToTheStringFormat) {
    struct {
        uint32_t Flags;
        gdip::StringAlignment Align, LineAlign;
        bool NoWrap, RightToLeft;
        gdip::HotkeyPrefix Prefix;
        gdip::StringTrimming Trimming;
    } const Cases[] = {
        {gdi::DT_CENTER | gdi::DT_RIGHT, gdip::StringAlignmentFar, gdip::StringAlignmentNear, true, false,
         gdip::HotkeyPrefixShow, gdip::StringTrimmingNone},
        {gdi::DT_CENTER | gdi::DT_VCENTER | gdi::DT_WORDBREAK, gdip::StringAlignmentCenter,
         gdip::StringAlignmentCenter, false, false, gdip::HotkeyPrefixShow, gdip::StringTrimmingNone},
        {gdi::DT_NOPREFIX | gdi::DT_END_ELLIPSIS | gdi::DT_RTLREADING, gdip::StringAlignmentNear,
         gdip::StringAlignmentNear, true, true, gdip::HotkeyPrefixNone,
         gdip::StringTrimmingEllipsisCharacter},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "flags " << C.Flags);
        TGPCallRecorder Recorder;
        vcl::TRect R(5, 5, 115, 55);
        // With no graphics passed, GPDrawText draws through the canvas. Without DT_CALCRECT it
        // leaves R as it was, and the layout rect becomes X/Y/W/H (5, 5, 110, 50).
        GPDrawText(nullptr, nullptr, S.Canvas(), R, "&Save as", C.Flags, 0);
        const TGPCall& Draw = Only(Recorder, TGPOp::DrawString);
        ASSERT_TRUE(Draw.Format && Draw.Brush && Draw.Font);
        EXPECT_EQ(Draw.Format->Alignment, C.Align);
        EXPECT_EQ(Draw.Format->LineAlignment, C.LineAlign);
        EXPECT_EQ(bool(Draw.Format->Flags & gdip::StringFormatFlagsNoWrap), C.NoWrap);
        EXPECT_EQ(bool(Draw.Format->Flags & gdip::StringFormatFlagsDirectionRightToLeft), C.RightToLeft);
        EXPECT_TRUE(Draw.Format->Flags & gdip::StringFormatFlagsNoClip);
        EXPECT_EQ(Draw.Format->HotkeyPrefix, C.Prefix);
        EXPECT_EQ(Draw.Format->Trimming, C.Trimming);
        EXPECT_EQ(Draw.Args, (std::vector<float>{5, 5, 110, 50}));
        EXPECT_EQ(Draw.TextRenderingHint, gdip::TextRenderingHintAntiAlias);
        // Alpha 0 is opaque, in the canvas font colour.
        EXPECT_EQ(Draw.Brush->Color, 0xFF000000u);
        EXPECT_EQ(R, vcl::TRect(5, 5, 115, 55));
    }
}

TEST_F(GPText, CalcRectMeasuresWithoutDrawing) {
    TGPCallRecorder Recorder;
    vcl::TRect Empty(3, 4, 50, 50);
    // Measuring empty text sets the rect to all zeros and records no call at all.
    GPDrawText(nullptr, nullptr, S.Canvas(), Empty, "", gdi::DT_CALCRECT, 0);
    EXPECT_EQ(Empty, vcl::TRect(0, 0, 0, 0));
    EXPECT_TRUE(Recorder.Calls().empty());

    vcl::TRect R(10, 20, 110, 60);
    GPDrawText(nullptr, nullptr, S.Canvas(), R, "Hello", gdi::DT_CALCRECT, 0);
    EXPECT_EQ(Recorder.Count(TGPOp::DrawString), 0u);
    const TGPCall& Measure = Only(Recorder, TGPOp::MeasureString);
    // The measuring layout is R taken as X/Y/W/H, so (10, 20, 110, 60) becomes (10, 20, 100, 40).
    EXPECT_EQ(Measure.Args, (std::vector<float>{10, 20, 100, 40}));
    // The measured box of the same font, rounded: its widest line plus a third of the em.
    gdip::TGPGraphics G(S.Canvas()->GetHandle());
    gdip::TGPFont Font(S.Canvas()->GetHandle(), S.Canvas()->GetFont()->GetHandle());
    // A separate measurement with a NoClip and NoWrap format on the same DC and font serves as the
    // reference for the size that R takes.
    gdip::TGPStringFormat Format(gdip::StringFormatFlagsNoClip | gdip::StringFormatFlagsNoWrap);
    gdip::TGPRectF Box;
    G.MeasureString("Hello", -1, &Font, {10, 20, 100, 40}, &Format, &Box);
    EXPECT_EQ(R.Left, 10);
    EXPECT_EQ(R.Top, 20);
    EXPECT_EQ(R.Width(), int(std::lround(Box.Width)));
    EXPECT_EQ(R.Height(), int(std::lround(Box.Height)));
    EXPECT_GT(R.Width(), 30);
    // DT_CALCRECT only measures, so no pixel darkens.
    EXPECT_EQ(S.Ink(0, 0, 120, 60), 0);
}

TEST_F(GPText, GivenGraphicsDrawsTextInDefaultOffsetAndGetsItsModeBack) {
    gdip::TGPGraphics G(S.Canvas()->GetHandle());
    // The caller's graphics is in HighQuality pixel offset mode. The text calls must draw in
    // Default mode and then put the caller's mode back.
    G.SetPixelOffsetMode(gdip::PixelOffsetModeHighQuality);
    TGPCallRecorder Recorder;
    vcl::TRect R(0, 0, 120, 60);
    GPDrawText(&G, nullptr, S.Canvas(), R, "Text", gdi::DT_LEFT, 128);
    GPDrawTextAt(&G, nullptr, S.Canvas(), 10, 30, "At", true, -5);
    EXPECT_EQ(G.GetPixelOffsetMode(), gdip::PixelOffsetModeHighQuality);
    const auto Draws = Recorder.Find(TGPOp::DrawString);
    ASSERT_EQ(Draws.size(), 2u);
    for (const TGPCall* Draw : Draws)
        EXPECT_EQ(Draw->PixelOffsetMode, gdip::PixelOffsetModeDefault);
    // Alpha 128 makes the brush 50% black, 0x80000000.
    EXPECT_EQ(Draws[0]->Brush->Color, 0x80000000u);

    // At a point: one line, no clip, right-to-left reading on request, opaque for alpha <= 0.
    EXPECT_EQ(Draws[1]->Args, (std::vector<float>{10, 30, 0, 0}));
    EXPECT_EQ(Draws[1]->Format->Flags, gdip::StringFormatFlagsNoClip | gdip::StringFormatFlagsNoWrap |
                                           gdip::StringFormatFlagsDirectionRightToLeft);
    EXPECT_EQ(Draws[1]->Brush->Color, 0xFF000000u);
    EXPECT_GT(S.Ink(0, 0, 120, 60), 0);
}

TEST_F(GPText, EmptyTextDrawsNothing) {
    TGPCallRecorder Recorder;
    vcl::TRect R(0, 0, 120, 60);
    // Empty captions return before any call is recorded, even at alpha 255.
    GPDrawText(nullptr, nullptr, S.Canvas(), R, "", gdi::DT_CENTER, 255);
    GPDrawTextAt(nullptr, nullptr, S.Canvas(), 3, 3, "", false, 255);
    EXPECT_TRUE(Recorder.Calls().empty()) << Recorder.Dump();
    EXPECT_EQ(S.Ink(0, 0, 120, 60), 0);
}

// A 16x16 image list with one solid red image.
std::unique_ptr<vcl::TCustomImageList> RedImages() {
    // The list is 32-bit while its one glyph is a 24-bit bitmap filled with red and added without
    // a mask. The caller owns the returned list.
    auto Images = std::make_unique<vcl::TCustomImageList>(nullptr);
    Images->SetColorDepth(vcl::cd32Bit);
    Images->SetSize(16, 16);
    vcl::TBitmap Glyph;
    Glyph.SetPixelFormat(vcl::pf24bit);
    Glyph.SetSize(16, 16);
    Glyph.GetCanvas()->GetBrush()->SetColor(vcl::clRed);
    Glyph.GetCanvas()->FillRect(vcl::Rect(0, 0, 16, 16));
    Images->Add(&Glyph, nullptr);
    return Images;
}

TEST_F(GPText, ImageAndTextLayOutLikeButtonContent) {
    auto Images = RedImages();
    gdip::TGPGraphics G(S.Canvas()->GetHandle());
    // The caller's Half offset mode must survive GPDrawImageAndText.
    G.SetPixelOffsetMode(gdip::PixelOffsetModeHalf);
    TGPCallRecorder Recorder;
    const vcl::TRect R(0, 0, 120, 60);
    TovImageTextParams Go;
    Go.Rect = R;
    Go.Caption = "Go";
    Go.ImageIndex = 0;
    Go.Images = Images.get();
    Go.Focused = true;
    GPDrawImageAndText(&G, S.Canvas(), Go, false);
    EXPECT_EQ(G.GetPixelOffsetMode(), gdip::PixelOffsetModeHalf);

    const TGPCall& Draw = Only(Recorder, TGPOp::DrawString);
    ASSERT_TRUE(Draw.Format);
    EXPECT_EQ(Draw.Format->Alignment, gdip::StringAlignmentNear);
    EXPECT_EQ(Draw.Format->LineAlignment, gdip::StringAlignmentCenter);
    EXPECT_EQ(Draw.PixelOffsetMode, gdip::PixelOffsetModeDefault);
    ASSERT_EQ(Draw.Args.size(), 4u);
    // The focus check below shows that the text is drawn one pixel right of TextLeft.
    const float TextLeft = Draw.Args[0] - 1, TextWidth = Draw.Args[2];

    // The glyph: centred vertically, and glyph + spacing + text centred as a group.
    int GlyphLeft = -1;
    // Scans the middle row from the left for the glyph's first red pixel.
    for (int X = 0; X < 120 && GlyphLeft < 0; ++X)
        if (S.Rgb(X, 30) == 0xFF0000)
            GlyphLeft = X;
    ASSERT_GE(GlyphLeft, 0);
    // The red at row 22 in the glyph's last column, with no red at row 21, puts the glyph's top at
    // (60 - 16) / 2 = 22: it is centred vertically.
    EXPECT_EQ(S.Rgb(GlyphLeft + 15, 22), 0xFF0000u);
    EXPECT_NE(S.Rgb(GlyphLeft + 15, 21), 0xFF0000u);
    // A 4-pixel gap follows the 16-pixel glyph, and the group of 16 + 4 + TextWidth is centred on
    // x 60, half of 120.
    EXPECT_NEAR(TextLeft, float(GlyphLeft + 16 + 4), 1);
    EXPECT_NEAR(GlyphLeft + (16 + 4 + TextWidth) / 2, 60, 1);
    EXPECT_NEAR(Draw.Args[1] - 1, 30 - Draw.Args[3] / 2, 0.51);

    // The focus dots go round the text's rectangle, after the mode came back.
    const TGPCall& Focus = Only(Recorder, TGPOp::DrawRectangle);
    EXPECT_EQ(Focus.PixelOffsetMode, gdip::PixelOffsetModeHalf);
    // The focus rectangle starts at the text's drawing x, Args[0], and is drawn in Half mode,
    // after the offset mode came back.
    EXPECT_EQ(Focus.Args[0], TextLeft + 1);
}

TEST_F(GPText, GlyphWithoutTextAndTextWithoutGlyph) {
    auto Images = RedImages();
    {
        TGPCallRecorder Recorder;
        TovImageTextParams Glyph;
        Glyph.Rect = vcl::Rect(0, 0, 120, 60);
        Glyph.Layout = blGlyphTop;
        Glyph.ImageIndex = 0;
        Glyph.Images = Images.get();
        // With no caption, only the glyph is drawn. It is centred both ways: 120 / 2 - 8 = 52 and
        // 60 / 2 - 8 = 22. The white pixel at x 51 pins the glyph's left edge.
        GPDrawImageAndText(nullptr, S.Canvas(), Glyph, false);
        EXPECT_EQ(Recorder.Count(TGPOp::DrawString), 0u);
        EXPECT_EQ(S.Rgb(60, 30), 0xFF0000u); // centred: (52, 22)..(68, 38)
        EXPECT_EQ(S.Rgb(52, 22), 0xFF0000u);
        EXPECT_EQ(S.Rgb(51, 22), 0xFFFFFFu);
    }
    // A fresh surface keeps the red glyph drawn above from being seen in the check at the end.
    TSurface Plain(120, 60);
    Plain.Canvas()->GetFont()->SetColor(vcl::clBlack);
    TGPCallRecorder Recorder;
    // An index outside the list draws no glyph and takes no room.
    TovImageTextParams Text;
    Text.Rect = vcl::Rect(0, 0, 120, 60);
    Text.Layout = blGlyphTop;
    Text.Caption = "Go";
    // Index 3 is past the list's single image.
    Text.ImageIndex = 3;
    Text.Images = Images.get();
    GPDrawImageAndText(nullptr, Plain.Canvas(), Text, false);
    const TGPCall& Draw = Only(Recorder, TGPOp::DrawString);
    EXPECT_EQ(Draw.Format->Alignment, gdip::StringAlignmentCenter);
    // With no glyph above it, the text is centred on y 30, and no pixel in that row is red.
    EXPECT_NEAR(Draw.Args[1] + Draw.Args[3] / 2, 30, 1);
    for (int X = 0; X < 120; ++X)
        ASSERT_NE(Plain.Rgb(X, 30), 0xFF0000u);
}

} // namespace
} // namespace orvanta
