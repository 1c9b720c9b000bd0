// orvanta/ovBitmaps.h
// 32-bit bitmaps (premultiplied B, G, R, A) and glow.
#pragma once
#include "orvanta/ovDrawTypes.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Types.h"

#include <memory>
#include <string>

namespace orvanta {

uint32_t ColorToARGB(TColor AColor, uint8_t AAlpha);
void SetBitmapAlpha(vcl::TBitmap* ABitmap, uint8_t AAlpha);
void FillBitmap32(vcl::TBitmap* ABitmap, uint32_t APixel);
bool HasTransparentPixels(vcl::TBitmap* ABitmap);
void AlphaBlendBitmap(vcl::TBitmap* ABitmap, vcl::TCanvas* ACanvas, const TRect& ASrcRect,
                      const TRect& ADstRect, uint8_t AAlpha);
void DrawBitmapAlpha(vcl::TBitmap* ABitmap, vcl::TCanvas* ACanvas, int X, int Y, uint8_t AAlpha);
void DrawScaledBitmapAlpha(vcl::TBitmap* ABitmap, vcl::TCanvas* ACanvas, int X, int Y, uint8_t AAlpha,
                           double AScale);
void DrawImageListImageAlpha(vcl::TCanvas* ACanvas, int X, int Y, vcl::TCustomImageList* AImages, int AIndex,
                             uint8_t AAlpha);
bool PointInRectInclusive(const TRect& ARect, const TPoint& APoint);

// Radius clamped to 64; nothing below 1. Colour channels only; every pixel ends opaque.
void StackBlurBitmap(vcl::TBitmap* ABitmap, int ARadius);
// Bilinear; nothing when either bitmap has a side of 0.
void ResampleBitmap(vcl::TBitmap* ASource, vcl::TBitmap* ADest);
void ColorizeBlurBitmap(vcl::TBitmap* ABitmap, int ARadius, TColor AColor);
void MakeGlowBitmap(vcl::TBitmap* ADest, vcl::TBitmap* ASource, int ASize, TColor AColor);
void MakeImageGlowBitmap(vcl::TBitmap* ADest, vcl::TCustomImageList* AImages, int AIndex, int ASize,
                         TColor AColor);

// How a glow looks: shifted by Offset, Size pixels wide (clamped to 0..64), in Color at Alpha; an
// intensive text glow is built from the text drawn four times, one pixel off in each direction.
struct TovGlowTextParams {
    int Offset = 0;
    TColor Color = vcl::clHighlight;
    int Size = 7;
    bool Intensive = true;
    uint8_t Alpha = 255;
};

// The glow painters keep the glow they build in the caller's cache, and build it again only when
// the cache is empty or ARecreate is set.
void DrawGlowText(std::unique_ptr<vcl::TBitmap>& ABuffer, bool ARecreate, vcl::TCanvas* ACanvas, TRect ARect,
                  const std::string& AText, win::UINT AFlags, const TovGlowTextParams& AGlow,
                  bool ARightToLeft, bool ANoPrefix);
void DrawImageGlow(std::unique_ptr<vcl::TBitmap>& ABuffer, bool ARecreate, vcl::TCanvas* ACanvas, int X,
                   int Y, vcl::TCustomImageList* AImages, int AIndex, const TovGlowTextParams& AGlow);

} // namespace orvanta
