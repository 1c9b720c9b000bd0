// orvanta/ovDrawCommon.h
// Small helpers the drawing unit's rooms share with one another; nothing outside the unit uses them.
#pragma once
#include "orvanta/ovDrawTypes.h"
#include "platform/rtl/Math.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/ImageLists.h"
#include "platform/vcl/Styles.h"
#include "platform/win/Types.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvanta::detail {

inline vcl::TCustomStyleServices* Style() {
    return vcl::StyleServices();
}

inline bool Themed() {
    return Style()->Enabled();
}

inline uint8_t Red(TColor C) {
    return uint8_t(C & 0xFF);
}
inline uint8_t Green(TColor C) {
    return uint8_t((C >> 8) & 0xFF);
}
inline uint8_t Blue(TColor C) {
    return uint8_t((C >> 16) & 0xFF);
}
inline TColor MakeColor(int R, int G, int B) {
    return TColor(R | (G << 8) | (B << 16));
}

inline int R(double X) {
    return int(rtl::Round(X));
}

inline double AtLeastOne(double AScale) {
    return AScale < 1 || std::isnan(AScale) ? 1.0 : AScale;
}

inline void Line(vcl::TCanvas* ACanvas, int X1, int Y1, int X2, int Y2) {
    ACanvas->MoveTo(X1, Y1);
    ACanvas->LineTo(X2, Y2);
}

inline int CenterX(const TRect& A) {
    return A.Left + A.Width() / 2;
}
inline int CenterY(const TRect& A) {
    return A.Top + A.Height() / 2;
}

inline bool ImageIndexValid(vcl::TCustomImageList* AImages, int AIndex) {
    return AImages && AIndex >= 0 && AIndex < AImages->GetCount();
}

// DrawText on the canvas with its font, font colour and brush (clear brush: transparent); in
// ovTextLayout.cpp, so every text of the unit passes DrawTextFn.
int CanvasDrawText(vcl::TCanvas* ACanvas, const std::string& AText, TRect& ARect, win::UINT AFlags);
void DrawTextIn(vcl::TCanvas* ACanvas, const std::string& AText, TRect ARect, win::UINT AFlags);
TRect MeasureText(vcl::TCanvas* ACanvas, const std::string& AText, TRect ARect, win::UINT AFlags);
// A pen of width 1 in AColor for the glyph routines.
void GlyphPen(vcl::TCanvas* ACanvas, TColor AColor);
// An empty 32-bit bitmap of the given size.
std::unique_ptr<vcl::TBitmap> Bitmap32(int AWidth, int AHeight);
// APaint draws the control's client area into a 32-bit bitmap (in the control's font), which then
// goes onto DC in one blit: a hook answering WM_ERASEBKGND outside its paint so.
void PaintThroughBitmap(vcl::TWinControl* AControl, win::HDC DC, const std::function<void(vcl::TCanvas*)>& APaint);
// A size in pixels of the system's density scaled to the monitor the active form is on (unchanged
// without an active form).
int ScaleToActiveMonitor(int AValue);

} // namespace orvanta::detail
