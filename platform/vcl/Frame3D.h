// platform/vcl/Frame3D.h
// The classic raised or sunken frame drawn with a canvas pen.
#pragma once
#include "platform/vcl/Graphics.h"

namespace vcl {

// AWidth one-pixel rings inward from ARect: each ring's top row and left column in ATopColor, its
// right column and bottom row (with the top-right and bottom-left corners) in ABottomColor. ARect
// shrinks by one pixel per ring, so it ends as the inside. The canvas pen is left at width 1 in
// ABottomColor.
void Frame3D(TCanvas* ACanvas, TRect& ARect, TColor ATopColor, TColor ABottomColor, int AWidth);

} // namespace vcl
