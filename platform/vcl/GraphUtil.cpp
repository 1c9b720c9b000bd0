// platform/vcl/GraphUtil.cpp: the canvas gradient fill on gdi::GradientFill
#include "platform/vcl/GraphUtil.h"

#include "platform/gdi/Shapes.h"

namespace vcl {

namespace {

gdi::TRIVERTEX Vertex(int X, int Y, TColor AColor) {
    const TColor C = ColorToRGB(AColor);
    gdi::TRIVERTEX V;
    V.x = X;
    V.y = Y;
    V.Red = uint16_t((C & 0xFF) << 8);
    V.Green = uint16_t(C & 0xFF00);
    V.Blue = uint16_t(((C >> 16) & 0xFF) << 8);
    return V;
}

void FillSolid(TCanvas* ACanvas, const TRect& ARect, TColor AColor) {
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->GetBrush()->SetColor(AColor);
    ACanvas->FillRect(ARect);
}

} // namespace

void GradientFillCanvas(TCanvas* ACanvas, TColor AStartColor, TColor AEndColor, const TRect& ARect,
                        TGradientDirection ADirection) {
    if (ARect.IsEmpty())
        return;
    const bool Horizontal = ADirection == gdHorizontal;
    const int Span = Horizontal ? ARect.Width() : ARect.Height();
    if (Span == 1) {
        FillSolid(ACanvas, ARect, AStartColor);
        return;
    }
    // GradientFill reaches its end colour one pixel past the rectangle: the ramp covers all but the
    // last line, which takes the end colour itself.
    TRect Ramp = ARect;
    TRect Last = ARect;
    if (Horizontal) {
        Ramp.Right -= 1;
        Last.Left = Ramp.Right;
    } else {
        Ramp.Bottom -= 1;
        Last.Top = Ramp.Bottom;
    }
    const gdi::TRIVERTEX Vertices[2] = {Vertex(Ramp.Left, Ramp.Top, AStartColor),
                                        Vertex(Ramp.Right, Ramp.Bottom, AEndColor)};
    const gdi::GRADIENT_RECT Mesh{0, 1};
    gdi::GradientFill(ACanvas->GetHandle(), Vertices, 2, &Mesh, 1,
                      Horizontal ? gdi::GRADIENT_FILL_RECT_H : gdi::GRADIENT_FILL_RECT_V);
    FillSolid(ACanvas, Last, AEndColor);
}

} // namespace vcl
