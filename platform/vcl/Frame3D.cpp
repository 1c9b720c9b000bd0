// platform/vcl/Frame3D.cpp: the classic raised or sunken frame
#include "platform/vcl/Frame3D.h"

namespace vcl {

void Frame3D(TCanvas* ACanvas, TRect& ARect, TColor ATopColor, TColor ABottomColor, int AWidth) {
    ACanvas->GetPen()->SetWidth(1);
    ACanvas->GetPen()->SetStyle(psSolid);
    // Right and bottom as the last column and row, inclusive.
    --ARect.Bottom;
    --ARect.Right;
    for (int Ring = 0; Ring < AWidth; ++Ring) {
        if (ARect.Right >= ARect.Left && ARect.Bottom >= ARect.Top) {
            // Lines leave out their end point, so each polyline stops one pixel short where the
            // other colour takes over.
            ACanvas->GetPen()->SetColor(ATopColor);
            const TPoint TopLeft[] = {
                {ARect.Left, ARect.Bottom}, {ARect.Left, ARect.Top}, {ARect.Right, ARect.Top}};
            ACanvas->Polyline(TopLeft);
            ACanvas->GetPen()->SetColor(ABottomColor);
            const TPoint BottomRight[] = {
                {ARect.Right, ARect.Top}, {ARect.Right, ARect.Bottom}, {ARect.Left - 1, ARect.Bottom}};
            ACanvas->Polyline(BottomRight);
        }
        ++ARect.Left;
        ++ARect.Top;
        --ARect.Right;
        --ARect.Bottom;
    }
    ++ARect.Bottom;
    ++ARect.Right;
}

} // namespace vcl
