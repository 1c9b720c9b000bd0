// orvanta/ovGPControls.h
// Text drawn with the vector API, as the vector-drawn controls of the pack draw their captions,
// labels and values: at a point, in a rectangle driven by the classic DrawText flags, and a
// caption beside an image-list glyph.
//
// Each routine takes the caller's graphics or none (it then makes one on the canvas's DC), and a
// font or none (it then makes one from the canvas font). A given graphics draws the text in the
// default pixel-offset mode and gets its own mode back before the routine returns. Text is
// anti-aliased without hinting, in the canvas font colour; an alpha of 0 or less means opaque.
#pragma once
#include "orvanta/ovDrawUtils.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageLists.h"

#include <cstdint>
#include <string>

namespace orvanta {

// One line with its layout origin at (X, Y): no clipping, wrapping or trimming. Right-to-left
// text keeps (X, Y) as its left edge.
void GPDrawTextAt(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, int X, int Y,
                  const std::string& AText, bool ARightToLeft, int AAlpha);

// Text laid out in R by DrawText flags (DT_WORDBREAK, DT_RTLREADING, DT_NOPREFIX, DT_RIGHT,
// DT_CENTER, DT_VCENTER, DT_END_ELLIPSIS; the rest are ignored). DT_CALCRECT draws nothing and
// sets R's right and bottom to the measured size; an empty text measures (0, 0, 0, 0).
void GPDrawText(gdip::TGPGraphics* G, const gdip::TGPFont* AFont, vcl::TCanvas* ACanvas, vcl::TRect& R,
                const std::string& AText, uint32_t AFlags, int AAlpha);

// A glyph and a caption laid out like the classic button content (AParams' underline is not
// drawn); an empty caption still draws the glyph, Focused dots the text's rectangle, ShowEllipsis
// cuts the text with "..." and ACenterAlignment centres it in its box beside the glyph.
void GPDrawImageAndText(gdip::TGPGraphics* G, vcl::TCanvas* ACanvas, const TovImageTextParams& AParams,
                        bool ACenterAlignment);

} // namespace orvanta
