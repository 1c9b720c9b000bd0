// orvanta/ovTextLayout.h
// Text and glyph layout. A scale below 1 counts as 1; empty texts draw nothing.
#pragma once
#include "orvanta/ovBitmaps.h"
#include "orvanta/ovDrawTypes.h"
#include "platform/vcl/ImageLists.h"
#include "platform/win/Types.h"

#include <memory>
#include <string>
#include <string_view>

namespace rtl {
class TStrings;
} // namespace rtl

namespace orvanta {

// Read by DrawDropDownArrow: custom styles get the chevron too.
extern bool Win10ArrowInCustomStyles;

win::UINT AdjustBiDiTextFlags(win::UINT AFlags, bool ARightToLeft);
void DrawVCenteredText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ARightToLeft,
                       bool ANoPrefix = false);
void DrawWordWrapText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect,
                      TAlignment AAlignment, bool ARightToLeft);
void DrawAlignedText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect,
                     TAlignment AAlignment, bool ARightToLeft, bool AEndEllipsis);
void CutTextToWidth(vcl::TCanvas* ACanvas, std::string& AText, int AMaxWidth);
void DrawFittedText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect);
void DrawFittedWrapText(vcl::TCanvas* ACanvas, const std::string& AText, const TRect& ARect, bool ACharWrap);
// The number when the text is all digits and fits an Integer; else 0.
int StrToIntIfDigits(std::string_view AText);
void DrawTabbedText(const std::string& AText, rtl::TStrings* ATabs, vcl::TCanvas* ACanvas, const TRect& ARect,
                    int AOffset);

void CalcGlyphTextLayout(TButtonLayout ALayout, const TRect& ARect, int AGlyphWidth, int AGlyphHeight,
                         int ATextWidth, int ATextHeight, int ASpacing, int AMargin, int& ATextLeft,
                         int& ATextTop, int& AGlyphLeft, int& AGlyphTop);
// What an image-and-caption painter draws: the glyph Images[ImageIndex] (none when the index is out
// of range) and Caption, placed inside Rect by Layout, Margin and Spacing as CalcGlyphTextLayout
// places them. Underline fills Trunc(2 x scale) + 1 rows under the glyph (else the caption) in
// UnderlineColor; Focused puts focus dots around the caption (else the glyph).
struct TovImageTextParams {
    TRect Rect;
    int Margin = -1;
    int Spacing = 4;
    TButtonLayout Layout = blGlyphLeft;
    std::string Caption;
    int ImageIndex = -1;
    vcl::TCustomImageList* Images = nullptr;
    bool Enabled = true;
    bool Underline = false;
    TColor UnderlineColor = vcl::clHighlight;
    bool Focused = false;
    bool RightToLeft = false;
    bool NoPrefix = false;
    double ScaleFactor = 1;
    bool WordWrap = false;
    // Only the horizontal painter without glow cuts a caption with "..." beside its glyph.
    bool ShowEllipsis = false;
};

void DrawImageAndText(vcl::TCanvas* ACanvas, const TovImageTextParams& AParams);
void DrawImageAndTextHorz(vcl::TCanvas* ACanvas, const TovImageTextParams& AParams);
// The same with the caption (and, with AGlowImage, the glyph) glowing; each glow is kept in its
// cache as DrawGlowText and DrawImageGlow keep it.
void DrawImageAndTextGlow(std::unique_ptr<vcl::TBitmap>& ATextBuffer,
                          std::unique_ptr<vcl::TBitmap>& AImageBuffer, bool ARecreate, vcl::TCanvas* ACanvas,
                          const TovImageTextParams& AParams, const TovGlowTextParams& AGlow, bool AGlowImage);
void DrawImageAndTextGlowHorz(std::unique_ptr<vcl::TBitmap>& ATextBuffer,
                              std::unique_ptr<vcl::TBitmap>& AImageBuffer, bool ARecreate,
                              vcl::TCanvas* ACanvas, const TovImageTextParams& AParams,
                              const TovGlowTextParams& AGlow, bool AGlowImage);
void DrawImageAndTextHorz(vcl::TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                          TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                          vcl::TCustomImageList* AImages, bool AEnabled, bool AUnderline,
                          TColor AUnderlineColor, bool AFocused, bool ARightToLeft, bool ANoPrefix,
                          double AScaleFactor, bool AWordWrap, bool AShowEllipsis);

void DrawImageAndTextGlow(vcl::TBitmap*& ATextBuffer, vcl::TBitmap*& AImageBuffer, bool ARecreate,
                          vcl::TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                          TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                          vcl::TCustomImageList* AImages, bool AEnabled, bool AUnderline,
                          TColor AUnderlineColor, int AGlowOffset, TColor AGlowColor, int AGlowSize,
                          bool AGlowIntensive, uint8_t AGlowAlpha, bool AGlowImage, bool AFocused,
                          bool ARightToLeft, bool ANoPrefix, double AScaleFactor, bool AWordWrap);
void DrawImageAndTextGlowHorz(vcl::TBitmap*& ATextBuffer, vcl::TBitmap*& AImageBuffer, bool ARecreate,
                              vcl::TCanvas* ACanvas, const TRect& ARect, int AMargin, int ASpacing,
                              TButtonLayout ALayout, const std::string& ACaption, int AImageIndex,
                              vcl::TCustomImageList* AImages, bool AEnabled, bool AUnderline,
                              TColor AUnderlineColor, int AGlowOffset, TColor AGlowColor, int AGlowSize,
                              bool AGlowIntensive, uint8_t AGlowAlpha, bool AGlowImage, bool AFocused,
                              bool ARightToLeft, bool ANoPrefix, double AScaleFactor, bool AWordWrap);

void DrawScaledFocusRect(vcl::TCanvas* ACanvas, const TRect& ARect, double AScaleFactor);
void DrawScaledFocusRectColor(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor);
void DrawDottedLine(vcl::TCanvas* ACanvas, int X1, int Y1, int X2, int Y2, TColor AColor);

void DrawDropDownArrow(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor);
void DrawDownChevron(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, double AScaleFactor);
// AKind: 1 left, 2 right, 3 up, 4 down.
void DrawTriangleArrow(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, int AKind,
                       double AScaleFactor);
// AKind: 1 right, 2 left.
void DrawChevronArrow(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, int AKind,
                      double AScaleFactor);
// AKind: 1 collapsed, 2 expanded.
void DrawTreeExpandGlyph(vcl::TCanvas* ACanvas, const TRect& ARect, TColor AColor, TColor AEdgeColor,
                         int AKind, double AScaleFactor, bool AModern);
void DrawTreeButtonBox(vcl::TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor ABackColor,
                       TColor AGlyphColor, double AScaleFactor);
void DrawTreeButtonBox3D(vcl::TCanvas* ACanvas, const TRect& ARect, bool AExpanded, TColor AFrameColor,
                         double AScaleFactor);

namespace detail {
// Every DrawText call of this unit goes through here, so tests can see the exact flags.
using TDrawTextFn = int (*)(win::HDC DC, char* AText, int ACount, win::RECT* ARect, win::UINT AFormat);
extern TDrawTextFn DrawTextFn;
} // namespace detail

} // namespace orvanta
