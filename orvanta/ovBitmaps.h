// orvanta/ovBitmaps.h
// 32-bit bitmaps (premultiplied B, G, R, A) and glow.
#pragma once
#include "orvanta/ovDrawTypes.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Types.h"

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

// The glow routines build their bitmap into the caller's cache only when it is null or ARecreate
// is set; the caller owns (and frees) it. Glow sizes are clamped to 0..64.
void DrawGlowText(vcl::TBitmap*& ABuffer, bool ARecreate, vcl::TCanvas* ACanvas, TRect ARect,
                  const std::string& AText, win::UINT AFlags, int AOffset, TColor AColor, int AGlowSize,
                  bool AIntensive, uint8_t AAlpha, bool ARightToLeft, bool ANoPrefix);
void DrawImageGlow(vcl::TBitmap*& ABuffer, bool ARecreate, vcl::TCanvas* ACanvas, int X, int Y,
                   vcl::TCustomImageList* AImages, int AIndex, int AOffset, TColor AColor, int AGlowSize,
                   uint8_t AAlpha);

struct TovGlowTextParams {
    int Offset = 0;
    TColor Color = vcl::clHighlight;
    int Size = 7;
    bool Intensive = true;
    uint8_t Alpha = 255;
};

} // namespace orvanta
