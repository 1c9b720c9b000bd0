// platform/vcl/GraphUtil.h
// Graphics helpers on a canvas: a two-colour gradient fill.
#pragma once
#include "platform/vcl/Graphics.h"

namespace vcl {

enum TGradientDirection { gdHorizontal, gdVertical };
RTL_ENUM(TGradientDirection, gdHorizontal, gdVertical)

// Fills ARect from AStartColor (its left column or top row) to AEndColor (its right column or
// bottom row); both end lines get their colour exactly. System colours are resolved first.
void GradientFillCanvas(TCanvas* ACanvas, TColor AStartColor, TColor AEndColor, const TRect& ARect,
                        TGradientDirection ADirection);

} // namespace vcl
