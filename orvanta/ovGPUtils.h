// orvanta/ovGPUtils.h
// Free routines every vector-drawn control of the pack paints with: colour and rectangle
// conversion, rounded-rectangle paths, chevrons, the soft ellipse shadow, the dotted focus
// rectangle and the light spots of the pressed ripple. They keep no state: each call makes the
// paths, pens and brushes it needs and frees them before it returns. Coordinates are device
// pixels of the surface being painted; callers pass sizes already scaled.
#pragma once
#include "platform/gdiplus/Graphics.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/vcl/Graphics.h"

#include <cstdint>

namespace orvanta {

enum TovGPShapeFillStyle { ovgpsfColor, ovgpsfGradient };
RTL_ENUM(TovGPShapeFillStyle, ovgpsfColor, ovgpsfGradient)

// clNone is transparent black whatever the alpha; system colours are resolved through the current
// system colours (style colours must be resolved by the caller first).
gdip::ARGB ColorToGPColor(vcl::TColor AColor, uint8_t AAlpha);

void RectToGPRectF(const vcl::TRect& R, gdip::TGPRectF& RF);
gdip::TGPRectF RectToGPRectF(const vcl::TRect& R);
// Negative amounts shrink.
void InflateGPRectF(gdip::TGPRectF& RF, float DX, float DY);

// One closed rounded-rectangle figure. Radius <= 0 rounds the short sides fully. The lower
// corners are a pixel larger than the upper ones, which keeps the anti-aliased bottom edge from
// looking thinner than the top.
void AddGPRoundRectPath(gdip::TGPGraphicsPath* APath, const gdip::TGPRectF& RF, int ARadius);
void FillGPRoundRect(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, const gdip::TGPBrush* ABrush,
                     int ARadius);
// A bar with fully rounded ends from (X1, Y1) to (X2, Y2); a side that does not grow takes
// AThickness.
void FillGPRoundRectColor(gdip::TGPGraphics* G, gdip::ARGB AColor, float AThickness, float X1, float Y1,
                          float X2, float Y2);

// Open chevrons stroked with Trunc(Thickness * Scale) (Thickness 0 counts as 1).
void DrawGPDownArrow(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, gdip::ARGB AColor, double AScale,
                     uint8_t AThickness);
void DrawGPRightArrow(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, gdip::ARGB AColor, double AScale,
                      uint8_t AThickness);

// A soft shadow round the ellipse (X, Y, W, H), reaching S/2 past it at the top and sides and
// 1.5 S below, darkest next to the ellipse. The inside of the ellipse stays untouched.
void DrawGPEllipseShadow(gdip::TGPGraphics* G, int AShadowSize, uint8_t AAlpha, float X, float Y, float W,
                         float H);
// Dots along RF inflated by -1; one pixel wide, two from scale 2 on.
void DrawGPFocusRect(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, gdip::ARGB AColor, double AScale);

// A white radial light of diameter RF.Width centred on RF, fading to transparent at its rim.
void FillGPLightSpot(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, uint8_t AAlpha);
// The hover light: the spot moved so that its horizontal centre is X.
void FillGPLightSpotAt(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, int X);
// Frame AStep (0..10) of the pressed ripple centred on (X, Y): it grows from half to the full
// width of RF while fading from alpha 70 to 0. Nothing after step 10.
void DrawGPRipple(gdip::TGPGraphics* G, const gdip::TGPRectF& RF, int X, int Y, uint8_t AStep);

} // namespace orvanta
