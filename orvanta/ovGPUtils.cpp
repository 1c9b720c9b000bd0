// orvanta/ovGPUtils.cpp
// The vector drawing routines the pack's vector-drawn controls share.
#include "orvanta/ovGPUtils.h"

#include "platform/gdiplus/Brushes.h"
#include "platform/gdiplus/Paths.h"
#include "platform/gdiplus/Pens.h"
#include "platform/rtl/Math.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

// Trunc(Thickness * Scale) with Thickness 0 counting as 1; the pen treats 0 as one pixel.
float ChevronPenWidth(double AScale, uint8_t AThickness) {
    // Thickness 2 at scale 1.5 gives 3, and 1 at 1.25 gives 1. A NaN, infinite or non-positive
    // product gives 1, and the product is capped at 1e6 before truncation.
    const double Width = double(AThickness == 0 ? 1 : AThickness) * AScale;
    if (!std::isfinite(Width) || Width <= 0)
        return 1;
    return float(rtl::Trunc(std::min(Width, 1e6)));
}

} // namespace

gdip::ARGB ColorToGPColor(vcl::TColor AColor, uint8_t AAlpha) {
    if (AColor == vcl::clNone)
        return 0;
    const uint32_t C = uint32_t(vcl::ColorToRGB(AColor));
    // TColor keeps red in its low byte and ARGB keeps it in bits 16 to 23, so red and blue swap
    // places: clRed, 0x0000FF, with alpha 255 becomes 0xFFFF0000.
    return (gdip::ARGB(AAlpha) << 24) | ((C & 0xFF) << 16) | (C & 0xFF00) | ((C >> 16) & 0xFF);
}

void RectToGPRectF(const vcl::TRect& R, gdip::TGPRectF& RF) {
    RF.X = float(R.Left);
    RF.Y = float(R.Top);
    // Right and bottom are exclusive edges, so the size is the plain difference.
    RF.Width = float(R.Right - R.Left);
    RF.Height = float(R.Bottom - R.Top);
}

gdip::TGPRectF RectToGPRectF(const vcl::TRect& R) {
    gdip::TGPRectF RF;
    RectToGPRectF(R, RF);
    return RF;
}

// Each side moves by the amount, so the size changes by twice it: -1 shrinks a 10-wide rectangle
// to 8.
void InflateGPRectF(gdip::TGPRectF& RF, float DX, float DY) {
    RF.X -= DX;
    RF.Y -= DY;
    RF.Width += 2 * DX;
    RF.Height += 2 * DY;
}

void AddGPRoundRectPath(gdip::TGPGraphicsPath* APath, const gdip::TGPRectF& RF, int ARadius) {
    const float X = RF.X, Y = RF.Y, W = RF.Width, H = RF.Height;
    // D is a corner diameter. Radius 0 on a 100 x 20 rectangle gives 19.5 on top and 20.5 below,
    // which rounds the ends fully. Radius 4 gives 8 on top and 9 below, but when H is not above D
    // the lower corners keep D.
    float D = ARadius > 0 ? float(2 * ARadius) : std::min(W, H) - 0.5f;
    APath->StartFigure();
    APath->AddArc(X, Y, D, D, 180, 90);
    APath->AddArc(X + W - D, Y, D, D, 270, 90);
    if (H > D || ARadius <= 0)
        D += 1;
    APath->AddArc(X + W - D, Y + H - D, D, D, 0, 90);
    APath->AddArc(X, Y + H - D, D, D, 90, 90);
    APath->CloseFigure();
}

void FillGPRoundRect(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, const gdip::TGPBrush* ABrush,
                     int ARadius) {
    gdip::TGPGraphicsPath Path(gdip::FillModeAlternate);
    AddGPRoundRectPath(&Path, RF, ARadius);
    G->FillPath(ABrush, &Path);
}

void FillGPRoundRectColor(gdip::TGPGraphics* G, gdip::ARGB AColor, float AThickness, float X1, float Y1,
                          float X2, float Y2) {
    // X1 = X2 = 10 with thickness 6 gives a vertical bar 6 wide.
    const float W = X2 > X1 ? X2 - X1 : AThickness;
    const float H = Y2 > Y1 ? Y2 - Y1 : AThickness;
    gdip::TGPSolidBrush Brush(AColor);
    FillGPRoundRect(G, gdip::TGPRectF{X1, Y1, W, H}, &Brush, 0);
}

void DrawGPDownArrow(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, gdip::ARGB AColor, double AScale,
                     uint8_t AThickness) {
    gdip::TGPPen Pen(AColor, ChevronPenWidth(AScale, AThickness));
    // A V from the middle of the left edge down to the bottom centre and up to the middle of the
    // right edge, so it fills the lower half of RF.
    const gdip::TGPPointF Points[3] = {{RF.X, RF.Y + RF.Height / 2},
                                       {RF.X + RF.Width / 2, RF.Y + RF.Height},
                                       {RF.X + RF.Width, RF.Y + RF.Height / 2}};
    G->DrawLines(&Pen, Points, 3);
}

void DrawGPRightArrow(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, gdip::ARGB AColor, double AScale,
                      uint8_t AThickness) {
    gdip::TGPPen Pen(AColor, ChevronPenWidth(AScale, AThickness));
    // Both strokes start at a tip three quarters across and halfway down and run to the top and
    // bottom at one quarter across; the figure is never closed.
    const gdip::TGPPointF Tip{RF.X + 3 * RF.Width / 4, RF.Y + RF.Height / 2};
    gdip::TGPGraphicsPath Path;
    Path.StartFigure();
    Path.AddLine(Tip.X, Tip.Y, RF.X + RF.Width / 4, RF.Y);
    Path.AddLine(Tip.X, Tip.Y, RF.X + RF.Width / 4, RF.Y + RF.Height);
    G->DrawPath(&Pen, &Path);
}

void DrawGPEllipseShadow(gdip::TGPGraphics* G, int AShadowSize, uint8_t AAlpha, float X, float Y, float W,
                         float H) {
    const float S = float(AShadowSize);
    // The brush's ellipse reaches further below than above, so the shadow falls downwards; the
    // wide pen covers the band outside the given ellipse and paints only where the brush does.
    gdip::TGPGraphicsPath BrushPath;
    BrushPath.AddEllipse(X - S / 2, Y - S / 2, W + S, H + 2 * S);
    gdip::TGPPathGradientBrush Brush(&BrushPath);
    Brush.SetCenterColor(gdip::ARGB(AAlpha) << 24);
    const gdip::ARGB Surround = 0;
    gdip::INT Count = 1;
    Brush.SetSurroundColors(&Surround, &Count);
    // The 4 S pen is centred on an outline 2 S outside the ellipse, so it covers the band from the
    // ellipse's edge to 4 S out. With S = 3 that band is 12 pixels, and the brush reaches 1.5
    // above and 4.5 below.
    gdip::TGPPen Pen(&Brush, 4 * S);
    G->DrawEllipse(&Pen, X - 2 * S, Y - 2 * S, W + 4 * S, H + 4 * S);
}

void DrawGPFocusRect(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, gdip::ARGB AColor, double AScale) {
    gdip::TGPRectF R = RF;
    InflateGPRectF(R, -1, -1);
    // Scale 1.5 still gets a 1-pixel pen.
    gdip::TGPPen Pen(AColor, AScale >= 2 ? 2.0f : 1.0f);
    Pen.SetDashStyle(gdip::DashStyleDot);
    G->DrawRectangle(&Pen, R);
}

void FillGPLightSpot(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, uint8_t AAlpha) {
    const float CX = RF.X + RF.Width / 2;
    const float CY = RF.Y + RF.Height / 2;
    // Only RF.Width sets the diameter; the height only places the centre, so a wide, flat RF gives
    // a circle taller than itself.
    const float D = RF.Width;
    gdip::TGPGraphicsPath Path;
    Path.AddEllipse(CX - D / 2, CY - D / 2, D, D);
    gdip::TGPPathGradientBrush Brush(&Path);
    Brush.SetCenterColor((gdip::ARGB(AAlpha) << 24) | 0x00FFFFFF);
    const gdip::ARGB Surround = 0x00FFFFFF;
    gdip::INT Count = 1;
    Brush.SetSurroundColors(&Surround, &Count);
    Brush.SetCenterPoint(gdip::TGPPointF{CX, CY});
    G->FillPath(&Brush, &Path);
}

void FillGPLightSpotAt(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, int X) {
    gdip::TGPRectF R = RF;
    R.X = float(X) - RF.Width / 2;
    // The hover spot always uses alpha 50.
    FillGPLightSpot(G, R, 50);
}

void DrawGPRipple(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, int X, int Y, uint8_t AStep) {
    if (AStep > 10)
        return;
    // K runs from 1 at step 0 to 0 at step 10. Step 5 gives K 0.5, a spot three quarters of RF's
    // width and alpha 35; the spot is centred vertically on Y.
    const double K = (10 - AStep) / 10.0;
    const float W = float(RF.Width / 2 * (1 - K) + RF.Width / 2);
    const gdip::TGPRectF Spot{float(X) - W / 2, float(Y) - RF.Height / 2, W, RF.Height};
    FillGPLightSpot(G, Spot, uint8_t(rtl::Round(70 * K)));
}

} // namespace orvanta
